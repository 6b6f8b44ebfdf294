// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/DecodeCallback.h"

#include <algorithm>
#include <cstring>

// Feeds a distorter from bytes in memory and collects what it writes; the reserve fits Decode's
// shorter output, with 0 for sources under 32 bytes.
CDecodecallback::CDecodecallback(QByteArrayView source) : m_source(source)
{
    m_sink.reserve(std::max<qsizetype>(0, source.size() - 32));
}

std::uint32_t CDecodecallback::Read(void* buffer, std::uint32_t maximum)
{
    // With 100 bytes of which 90 are read, a request for 32 gets 10, the next 0.
    const qsizetype count = std::min<qsizetype>(maximum, m_source.size() - m_readPosition);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, m_source.data() + m_readPosition, static_cast<std::size_t>(count));
    m_readPosition += count;
    return static_cast<std::uint32_t>(count);
}

std::int32_t CDecodecallback::Write(const void* buffer, std::uint32_t count)
{
    m_sink.append(static_cast<const char*>(buffer), count);
    return 0;
}
