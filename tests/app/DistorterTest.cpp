// SPDX-License-Identifier: AGPL-3.0-or-later
#include "tests/app/ToolImages.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace
{

// Checks that scrambled bytes decode to their source at sizes around the chunk edges, that streams
// without a body decode to nothing, and that encoding is repeatable; a last test reads a memory
// stream in pieces. The random source is seeded with its own size, so a size that fails gives the
// same bytes on the next run.
QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(static_cast<quint32>(size));
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

class ScrambleRoundTrip : public testing::TestWithParam<qsizetype>
{
};

// Sizes around the header and the 32768-byte chunks, where the first chunk
// holds 32736 bytes of the source.
INSTANTIATE_TEST_SUITE_P(ChunkEdges, ScrambleRoundTrip,
                         testing::Values(1, 31, 32, 33, 32735, 32736, 32737, 32768, 32769, 65504, 65505,
                                         3 * 32768 + 7));

TEST_P(ScrambleRoundTrip, DecodeGivesBackWhatEncodeWasGiven)
{
    const QByteArray plain = RandomBytes(GetParam());
    const QByteArray scrambled = Scramble(plain);
    ASSERT_EQ(scrambled.size(), plain.size() + 32);
    // Both sides start at the first source byte, as the 32 added bytes are skipped.
    EXPECT_NE(scrambled.mid(32), plain);
    EXPECT_EQ(Unscramble(scrambled), plain);
}

TEST(Distorter, EmptyAndHeaderOnlyStreams)
{
    EXPECT_TRUE(Scramble(QByteArray()).isEmpty());
    const QByteArray header = Scramble(QByteArray("x")).left(32);
    EXPECT_TRUE(Unscramble(header).isEmpty());
    // 20 bytes are less than a whole header, and the result is empty here too.
    EXPECT_TRUE(Unscramble(header.left(20)).isEmpty());
}

TEST(Distorter, EncodingIsTheSameEveryTime)
{
    const QByteArray plain = RandomBytes(1000);
    EXPECT_EQ(Scramble(plain), Scramble(plain));
}

TEST(DecodeCallback, ReadHandsOutWhatIsLeftThenNothing)
{
    const QByteArray source("0123456789");
    CDecodecallback stream(source);
    char buffer[16] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 4u);
    // Four of the ten bytes are gone, so a request for 16 gets 6.
    EXPECT_EQ(stream.Read(buffer, 16), 6u);
    EXPECT_EQ(QByteArray(buffer, 6), QByteArray("456789"));
    EXPECT_EQ(stream.Read(buffer, 16), 0u);
}

} // namespace
