// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The book's content between reading the XHTML and writing MOBI markup: a
// flat sequence of blocks, text runs, pictures, links and link targets.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace folvara::mobi
{

// What a run of text looks like, as far as MOBI 6 readers can show it.
struct InlineFormat {
    float sizePt = 12.0f;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool monospace = false;
    std::int8_t vertical = 0; // -1 subscript, +1 superscript
    std::uint32_t color = 0;  // 0xRRGGBB; black is the reader's own colour

    bool operator==(const InlineFormat&) const = default;
};

struct InlineFormatHash {
    std::size_t operator()(const InlineFormat& f) const;
};

struct FlowItem {
    enum class Kind : std::uint8_t {
        BlockStart, // text: tag name; attributes: ready-made attribute text
        BlockEnd,   // text: tag name
        Text,       // text: characters (not escaped); format
        LineBreak,
        Rule,
        Image,     // target: image number in BookFlow::imageNames
        LinkStart, // target: anchor key, or kExternal with text = address
        LinkEnd,
        Anchor, // target: anchor key that lands here
        PageBreak,
    };
    static constexpr std::uint32_t kExternal = UINT32_MAX;

    Kind kind;
    std::uint32_t target = 0;
    std::uint32_t format = 0;
    std::uint32_t document = 0; // index of the spine document it came from
    std::string text;
    std::string attributes;
};

// The whole book's flow plus the tables its items point into.
struct BookFlow {
    std::vector<FlowItem> items;
    std::vector<InlineFormat> formats;
    std::vector<std::string> anchorKeys; // "name#fragment", or "name#" for a document's start
    std::vector<std::string> imageNames; // package-relative names, in order of first use
    std::vector<std::string> documents;  // spine documents in reading order
    // Visible characters per text size, to find the book's body size.
    std::unordered_map<float, std::uint64_t> sizeHistogram;

    std::uint32_t keyFor(const std::string& key);
    std::uint32_t formatFor(const InlineFormat& format);
    std::uint32_t imageFor(const std::string& name);
    // The body size: the size most of the text has (12 pt for a book without text).
    float bodySize() const;

  private:
    std::unordered_map<std::string, std::uint32_t> keyIndex_;
    std::unordered_map<std::string, std::uint32_t> imageIndex_;
    std::unordered_map<InlineFormat, std::uint32_t, InlineFormatHash> formatIndex_;
};

} // namespace folvara::mobi
