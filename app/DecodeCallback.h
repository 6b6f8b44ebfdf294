// SPDX-License-Identifier: AGPL-3.0-or-later
// An IIOCallback over bytes in memory: reads from a source it does not own
// and appends to a sink it owns. Serves Decode (the sink ends source - 32
// bytes long) and Encode alike.
#pragma once

#include "app/Distorter.h"

#include <QByteArray>
#include <QByteArrayView>

class CDecodecallback final : public IIOCallback
{
  public:
    // source must outlive the callback.
    explicit CDecodecallback(QByteArrayView source);

    std::uint32_t Read(void* buffer, std::uint32_t maximum) override;
    std::int32_t Write(const void* buffer, std::uint32_t count) override;

    const QByteArray& GetOutput() const { return m_sink; }

  private:
    QByteArrayView m_source;
    qsizetype m_readPosition = 0;
    QByteArray m_sink;
};
