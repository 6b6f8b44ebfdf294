// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// One XHTML document of the package, written for the KF8 part: styles kept
// as CSS, pictures and style sheets as kindle: references, aid attributes
// on block elements, and the body cut into fragments of about 8 KB.
#include "mobi/XmlDocument.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace folvara::mobi
{

// The place holder written for an internal link; its two numbers are
// filled in once every document's fragments are known.
inline constexpr std::string_view kPosFidPlaceholder = "kindle:pos:fid:0000:off:0000000000";

// A piece of the body that is stored as a fragment; the rest of the
// document is its skeleton.
struct Kf8Chunk {
    std::uint32_t offset = 0; // in the whole document
    std::uint32_t length = 0;
    std::string parentAid; // aid of the element the piece fills
};

struct Kf8LinkSlot {
    std::uint32_t offset = 0; // of the place holder in the whole document
    std::string target;       // "name#fragment", "name#" for a document's start
};

struct Kf8Document {
    std::string text;                                           // the whole document as a reader rebuilds it
    std::vector<Kf8Chunk> chunks;                               // in document order; at least one
    std::uint32_t bodyContentStart = 0;                         // the first byte after <body ...>
    std::vector<std::pair<std::string, std::uint32_t>> targets; // id (or a name) and the '<' of its tag
    std::vector<Kf8LinkSlot> links;
};

// What the writer needs to know about the rest of the book.
struct Kf8References {
    // "kindle:embed:0001?mime=image/jpeg" for a picture's package name;
    // nothing when the picture is not in the book (the img is left out).
    std::function<std::optional<std::string>(const std::string& name)> picture;
    // "kindle:flow:0001?mime=text/css" for a style sheet's package name,
    // linked from the document `from`; nothing when it cannot be read (the
    // link is left out).
    std::function<std::optional<std::string>(const std::string& name, const std::string& from)> styleSheet;
    // Whether a package name is one of the book's documents.
    std::function<bool(const std::string& name)> isDocument;
    float bodyPt = 12.0f;
};

inline constexpr std::size_t kFragmentSize = 8192;

// Writes the document `name` whose root element is `html`. `nextAid`
// numbers the aid attributes across the whole book. Never throws except
// std::bad_alloc.
Kf8Document writeKf8Document(const xmlNode* html, const std::string& name, const Kf8References& references,
                             std::uint32_t& nextAid);

// A number in the base-32 digits of kindle: references (0-9, A-V),
// left-padded with zeros to `width` digits.
std::string base32(std::uint32_t value, std::size_t width = 0);

} // namespace folvara::mobi
