// SPDX-License-Identifier: AGPL-3.0-or-later
// The byte-level pieces of the MOBI format: variable-width integers,
// PalmDOC compression and the trailing entries of text records.
#include "mobi/PalmDocCompressor.h"
#include "mobi/TextRecords.h"
#include "mobi/VarInt.h"

#include <gtest/gtest.h>

#include <random>

using namespace folvara::mobi;

namespace
{

// Checks the low-level encodings of MOBI text records, partly against bytes written out by hand
// and partly by encoding and decoding again. The integer tests come first, then PalmDOC
// compression on its own, then whole text records, whose compressed data is followed by a trailing
// entry that must be cut off before decompressing. The last two tables pin the trailing entries
// themselves: the tail of a character cut at a record's end, and the description of the index
// entries that touch a record.
struct VwiCase {
    std::uint32_t value;
    // Seven bits per byte, highest group first, with the top bit set on the last byte to mark the
    // end.
    Bytes forward;
    // The same groups, but the top bit marks the first byte, where a reader coming from the end
    // has to stop.
    Bytes backward;
};

void PrintTo(const VwiCase& c, std::ostream* os)
{
    *os << c.value;
}

class VarIntTest : public ::testing::TestWithParam<VwiCase>
{
};

TEST_P(VarIntTest, EncodesAndDecodesBothFlavours)
{
    const VwiCase& c = GetParam();
    Bytes forward, backward;
    appendForwardVwi(forward, c.value);
    appendBackwardVwi(backward, c.value);
    EXPECT_EQ(forward, c.forward);
    EXPECT_EQ(backward, c.backward);

    std::size_t consumed = 0;
    forward.push_back(0x12); // a following byte must not be read
    // The reader must stop at the marked byte; running on into 0x12 would change both the value
    // and the consumed count.
    EXPECT_EQ(readForwardVwi(forward.data(), forward.size(), consumed), c.value);
    EXPECT_EQ(consumed, c.forward.size());
    Bytes prefixed{0x05}; // nor a preceding one, reading backwards
    prefixed.insert(prefixed.end(), backward.begin(), backward.end());
    // Backward reading starts from the end of the buffer, so the extra byte sits in front here.
    EXPECT_EQ(readBackwardVwi(prefixed.data(), prefixed.size(), consumed), c.value);
    EXPECT_EQ(consumed, c.backward.size());
}

// Traced: 200 is 1 * 128 + 72, so the groups are 0x01 and 0x48; forward marks the last (0x01
// 0xC8), backward the first (0x81 0x48). 127 is the largest value in one byte, and 0xFFFFFFFF
// needs five, the first holding only the four bits left over from 4 * 7.
INSTANTIATE_TEST_SUITE_P(
    Values, VarIntTest,
    ::testing::Values(VwiCase{0, {0x80}, {0x80}}, VwiCase{3, {0x83}, {0x83}}, VwiCase{127, {0xFF}, {0xFF}},
                      VwiCase{128, {0x01, 0x80}, {0x81, 0x00}}, VwiCase{200, {0x01, 0xC8}, {0x81, 0x48}},
                      VwiCase{12816, {0x64, 0x90}, {0xE4, 0x10}},
                      VwiCase{0xFFFFFFFF, {0x0F, 0x7F, 0x7F, 0x7F, 0xFF}, {0x8F, 0x7F, 0x7F, 0x7F, 0x7F}}));

std::string randomBytes(std::size_t size, std::uint32_t seed, int alphabet)
{
    // The standard fixes the output of mt19937 for a given seed, and the plain remainder avoids
    // the distributions, whose results differ between libraries. The same call therefore gives the
    // same text everywhere. The alphabet must not be 0.
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (char& c : text)
        c = static_cast<char>(random() % static_cast<unsigned>(alphabet));
    return text;
}

struct CompressionCase {
    const char* name;
    std::string text;
};

void PrintTo(const CompressionCase& c, std::ostream* os)
{
    *os << c.name;
}

class PalmDocTest : public ::testing::TestWithParam<CompressionCase>
{
};

// Each text is at most 4096 bytes, the size of one record, so the limit on the restored size holds
// as long as new rows respect it.
TEST_P(PalmDocTest, RoundTripsWithinOneRecord)
{
    const std::string& text = GetParam().text;
    PalmDocCompressor compressor;
    Bytes compressed;
    compressor.compress(text, compressed);
    const auto restored = PalmDocCompressor::decompress(compressed.data(), compressed.size());
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, text);
    EXPECT_LE(restored->size(), 4096u);
}

std::string allBytes()
{
    // Four rounds make 1024 bytes; from the second round on, every byte repeats the one 256
    // positions earlier, so literals and back references both get a chance.
    std::string text;
    for (int round = 0; round < 4; ++round)
        for (int c = 0; c < 256; ++c)
            text.push_back(static_cast<char>(c));
    return text;
}

// The row with NUL bytes passes its length, 12, because a string built from the bare literal would
// end at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, PalmDocTest,
    ::testing::Values(CompressionCase{"empty", ""}, CompressionCase{"one_byte", "a"},
                      CompressionCase{"all_byte_values", allBytes()},
                      CompressionCase{"nul_and_low_bytes",
                                      std::string("\0\x01\x02\x03\x04\x05\x06\x07\x08\x09\0\0", 12)},
                      CompressionCase{"high_bytes_in_long_runs", std::string(300, '\x80') + std::string(300, '\xFF')},
                      CompressionCase{"spaces_before_every_byte",
                                      [] {
                                          // PalmDOC packs a space and a following character from
                                          // 0x40 to 0x7F into one byte. Running from 0x20 to 0xFF
                                          // covers that range and both sides of it.
                                          std::string text;
                                          for (int c = 0x20; c < 0x100; ++c)
                                              text += std::string(" ") + static_cast<char>(c);
                                          return text;
                                      }()},
                      CompressionCase{"long_repeats", std::string(4096, 'x')},
                      CompressionCase{"repeated_phrase",
                                      [] {
                                          std::string text;
                                          while (text.size() < 4096)
                                              text += "<p align=\"justify\">The quick brown fox </p>";
                                          // The loop overshoots by part of a phrase, so the text
                                          // is cut back to exactly one record.
                                          return text.substr(0, 4096);
                                      }()},
                      CompressionCase{"utf8_text",
                                      [] {
                                          std::string text;
                                          // Stopping at 4000 leaves room for a whole last phrase
                                          // within 4096 bytes, so no cut through a character is
                                          // needed.
                                          while (text.size() < 4000)
                                              text += "Grüße, καλημέρα, 你好, 🙂 ";
                                          return text;
                                      }()},
                      CompressionCase{"random_binary", randomBytes(4096, 1, 256)},
                      CompressionCase{"random_small_alphabet", randomBytes(4096, 2, 4)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PalmDocTest, CompressesRepetitiveMarkup)
{
    std::string text;
    while (text.size() < 4096)
        text += "<p align=\"justify\" width=\"0.75em\">Some text of a page. </p>";
    text.resize(4096);
    PalmDocCompressor compressor;
    Bytes compressed;
    compressor.compress(text, compressed);
    EXPECT_LT(compressed.size(), text.size() / 4);
}

TEST(PalmDocTest, NeverOverlapsUnlessAllowed)
{
    // An overlapping reference would copy bytes it is still producing; the
    // decoder below refuses any distance shorter than the length.
    const std::string text = "abcabcabcabcabcabcabcabcabcabc";
    PalmDocCompressor compressor;
    Bytes compressed;
    compressor.compress(text, compressed);
    // Walks the stream token by token: 0x01 to 0x08 announce that many literal bytes, 0x80 to 0xBF
    // open a two-byte reference, and any other byte stands alone. Literal runs must be skipped, or
    // their contents would be taken for references.
    for (std::size_t i = 0; i < compressed.size(); ++i) {
        const std::uint8_t c = compressed[i];
        if (c >= 0x01 && c <= 0x08) {
            i += c;
        } else if (c >= 0x80 && c <= 0xBF) {
            // The low three bits hold the length minus 3 and the eleven above them the distance;
            // the mask drops the two marker bits. Example: 0x80 0x18 gives distance 3 and length
            // 3, which just passes.
            const unsigned value = (unsigned(c) << 8) | compressed[i + 1];
            EXPECT_GE((value >> 3) & 0x7FF, (value & 7) + 3u) << "at " << i;
            ++i;
        }
    }
}

TEST(PalmDocTest, DecoderRefusesBrokenStreams)
{
    const Bytes backBeforeStart{'a', 0x80, 0x18}; // distance 3 with one byte of output
    // Announces five literal bytes, but only two follow.
    const Bytes cutRun{0x05, 'a', 'b'};
    // The first byte of a reference without its second.
    const Bytes cutReference{'a', 'b', 0x80};
    EXPECT_FALSE(PalmDocCompressor::decompress(backBeforeStart.data(), backBeforeStart.size()));
    EXPECT_FALSE(PalmDocCompressor::decompress(cutRun.data(), cutRun.size()));
    EXPECT_FALSE(PalmDocCompressor::decompress(cutReference.data(), cutReference.size()));
}

TEST(TextRecordsTest, EveryRecordDecompressesToItsPieceAndAllAreAtMost4096Bytes)
{
    std::string text;
    while (text.size() < 50000)
        text += "Zeile mit Umlauten äöü und 🙂 und <b>Markup</b>. ";
    // The null last argument leaves the records without index data, so the multibyte entry is the
    // only thing after the compressed bytes.
    const auto records = buildTextRecords(text, Compression::PalmDoc, nullptr);
    // Rounds up: a little over 50000 bytes fill 12 whole records and part of a 13th.
    ASSERT_EQ(records.size(), (text.size() + 4095) / 4096);
    std::string joined;
    for (const Bytes& record : records) {
        // The low two bits of the last byte count the carried character bytes, and the 1 is that
        // byte itself: 0x02 means three bytes to cut. Left in place, they would be decompressed as
        // text.
        const std::size_t trailing = (record.back() & 3) + 1; // the multibyte entry alone
        const auto piece = PalmDocCompressor::decompress(record.data(), record.size() - trailing);
        ASSERT_TRUE(piece);
        EXPECT_LE(piece->size(), 4096u);
        joined += *piece;
    }
    EXPECT_EQ(joined, text);
}

struct MultibyteCase {
    const char* name;
    std::string before; // bytes that end the 4096-byte piece
    std::string after;  // bytes that start the next one
    Bytes entry;
};

void PrintTo(const MultibyteCase& c, std::ostream* os)
{
    *os << c.name;
}

class MultibyteEntryTest : public ::testing::TestWithParam<MultibyteCase>
{
};

TEST_P(MultibyteEntryTest, CarriesTheCutCharactersTail)
{
    const MultibyteCase& c = GetParam();
    // Padding to 4096 minus the length of `before` puts the cut exactly between `before` and
    // `after`.
    const std::string text = std::string(4096 - c.before.size(), 'a') + c.before + c.after;
    EXPECT_EQ(multibyteEntry(text, 4096), c.entry);
}

// The entry is the rest of the cut character followed by its byte count. With 0xE2 before the cut,
// 0x82 0xAC are carried and the count is 2; a whole character, or the end of the text, leaves a
// lone 0.
INSTANTIATE_TEST_SUITE_P(
    Cuts, MultibyteEntryTest,
    ::testing::Values(MultibyteCase{"nothing_cut", "a", "b", {0x00}},
                      MultibyteCase{"two_byte_whole", "\xC3\xA4", "b", {0x00}},
                      MultibyteCase{"two_byte_cut", "\xC3", "\xA4z", {0xA4, 0x01}},
                      MultibyteCase{"three_byte_cut_after_one", "\xE2", "\x82\xAC", {0x82, 0xAC, 0x02}},
                      MultibyteCase{"three_byte_cut_after_two", "\xE2\x82", "\xAC", {0xAC, 0x01}},
                      MultibyteCase{"four_byte_cut_after_one", "\xF0", "\x9F\x99\x82", {0x9F, 0x99, 0x82, 0x03}},
                      MultibyteCase{"four_byte_cut_after_three", "\xF0\x9F\x99", "\x82", {0x82, 0x01}},
                      MultibyteCase{"text_ends_at_the_cut", "a", "", {0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TbsCase {
    const char* name;
    std::vector<TbsEntry> entries;
    // The record covers the text from start up to, but not including, end.
    std::uint32_t start;
    std::uint32_t end;
    Bytes expected;
};

void PrintTo(const TbsCase& c, std::ostream* os)
{
    *os << c.name;
}

class TbsTest : public ::testing::TestWithParam<TbsCase>
{
};

TEST_P(TbsTest, DescribesTheEntriesTouchingTheRecord)
{
    const TbsCase& c = GetParam();
    EXPECT_EQ(tbsEntry(c.entries, c.start, c.end), c.expected);
}

// Three chapters over 13 records, as in a book read back from a reference
// builder: 0 = [40, 12856), 1 = [12856, 25605), 2 = [25605, 38399).
const std::vector<TbsEntry> kChapters = {{0, 40, 12816}, {1, 12856, 12749}, {2, 25605, 12794}};

// In these rows the last byte is the entry's own length with the top bit set: 0x81 for one byte,
// 0x84 for four. The first byte carries the index of the first entry touched, times 8: entry 1
// spanning gives 0x8B, entry 2 gives 0x93.
INSTANTIATE_TEST_SUITE_P(
    Cases, TbsTest,
    ::testing::Values(TbsCase{"no_entry", {}, 0, 4096, {0x81}},
                      TbsCase{"one_starts", kChapters, 0, 4096, {0x82, 0x80, 0x83}},
                      TbsCase{"first_spans", kChapters, 4096, 8192, {0x83, 0x80, 0x80, 0x84}},
                      TbsCase{"one_ends_one_starts", kChapters, 12288, 16384, {0x86, 0x80, 0x02, 0x84}},
                      TbsCase{"second_spans", kChapters, 16384, 20480, {0x8B, 0x80, 0x80, 0x84}},
                      TbsCase{"third_spans", kChapters, 28672, 32768, {0x93, 0x80, 0x80, 0x84}},
                      TbsCase{"last_ends", kChapters, 36864, 38400, {0x92, 0x80, 0x83}},
                      TbsCase{
                          "several_complete", {{0, 10, 5}, {1, 15, 5}, {2, 20, 5}}, 0, 4096, {0x86, 0x80, 0x03, 0x84}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
