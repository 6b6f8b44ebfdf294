// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/Distorter.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

// Keystream and header both hash these bytes without the closing null; after any change, data
// encoded before no longer decodes.
constexpr char kSeedMaterial[] = "Vantrelle Folvara builder tool, scrambled store, v1";

// SHA-256 in counter mode: block i is SHA-256(seed || i as 8 bytes, little
// endian). XOR with it scrambles and unscrambles alike.
class Keystream
{
  public:
    // The keystream position carries over between calls, so chunk sizes do not matter as long as
    // the bytes come in order from the first.
    void Apply(char* data, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (m_used == m_block.size())
                NextBlock();
            data[i] = static_cast<char>(data[i] ^ m_block[m_used++]);
        }
    }

  private:
    void NextBlock()
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(QByteArrayView(kSeedMaterial, sizeof(kSeedMaterial) - 1));
        std::array<char, 8> counter{};
        // Shifting fixes the byte order on every machine: counter 258 becomes 2, 1, then six
        // zeros.
        for (std::size_t i = 0; i < counter.size(); ++i)
            counter[i] = static_cast<char>((m_counter >> (8 * i)) & 0xFF);
        hash.addData(QByteArrayView(counter.data(), counter.size()));
        const QByteArray digest = hash.result();
        std::copy(digest.begin(), digest.end(), m_block.begin());
        ++m_counter;
        m_used = 0;
    }

    std::array<char, 32> m_block{};
    // Starts as used up, so the first byte asked for makes block 0.
    std::size_t m_used = m_block.size();
    std::uint64_t m_counter = 0;
};

QByteArray MakeHeader()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(kSeedMaterial, sizeof(kSeedMaterial) - 1));
    hash.addData(QByteArrayView("header"));
    return hash.result();
}

} // namespace

std::int32_t CSHA32Distorter::Encode(IIOCallback& stream)
{
    const QByteArray header = MakeHeader();
    Keystream keystream;
    std::vector<char> chunk(ChunkSize);
    std::copy(header.begin(), header.end(), chunk.begin());
    // The first read leaves room for the header, so both go out as one chunk of at most 32 + 32736
    // bytes.
    std::uint32_t count = stream.Read(chunk.data() + HeaderSize, ChunkSize - HeaderSize);
    // An empty source writes nothing, not even a header, and Decode turns that back into nothing.
    if (count == 0)
        return 0;
    count += HeaderSize;
    while (count != 0) {
        keystream.Apply(chunk.data(), count);
        stream.Write(chunk.data(), count);
        count = stream.Read(chunk.data(), ChunkSize);
    }
    return 0;
}

std::int32_t CSHA32Distorter::Decode(IIOCallback& stream)
{
    Keystream keystream;
    std::vector<char> chunk(ChunkSize);
    std::uint32_t headerLeft = HeaderSize;
    std::uint32_t count = stream.Read(chunk.data(), ChunkSize);
    while (count != 0) {
        // The header goes through the keystream too, since Encode spent 32 keystream bytes on it;
        // skipping it first would misalign all that follows.
        keystream.Apply(chunk.data(), count);
        // The header may span short reads: reads of 20 and 50 bytes skip 20 and 12, and 38 bytes
        // are written.
        const std::uint32_t skip = std::min(headerLeft, count);
        headerLeft -= skip;
        if (count > skip)
            stream.Write(chunk.data() + skip, count - skip);
        count = stream.Read(chunk.data(), ChunkSize);
    }
    return 0;
}
