// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The KF8 half of a joint book: its text (the documents as skeletons and
// fragments, then the style sheets as their own flows) and its records.
#include "mobi/Diagnostics.h"
#include "mobi/Kf8Markup.h"
#include "mobi/NcxIndex.h"
#include "mobi/OpfPackage.h"
#include "mobi/ParseDocuments.h"
#include "mobi/RecordZero.h"
#include "mobi/StyleSheetFiles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace folvara::mobi
{

// A place in flow 0 as readers name it: the fragment's sequence number and
// the offset from that fragment's insert position.
struct PosFid {
    std::uint32_t fragment = 0;
    std::uint32_t offset = 0;
};

// The text of the KF8 part. Positions are in flow 0 as if every document
// were already rebuilt from its skeleton and fragments (the coordinates
// of fragment insert positions and of the NCX index).
class Kf8Text
{
  public:
    struct File {
        std::string name;
        std::uint32_t start = 0;  // of the skeleton in flow 0 (and of the rebuilt document)
        std::uint32_t length = 0; // of the rebuilt document
        std::uint32_t skeletonLength = 0;
        std::size_t firstFragment = 0;
        std::size_t fragmentCount = 0;
        std::unordered_map<std::string, std::uint32_t> targets; // id -> offset in the document
    };
    struct Fragment {
        std::uint32_t insertPosition = 0;
        std::uint32_t file = 0;
        std::uint32_t afterSkeleton = 0; // offset from the end of its file's skeleton
        std::uint32_t length = 0;
        std::string parentAid;
    };

    std::string text;                                           // all flows, back to back
    std::vector<std::pair<std::uint32_t, std::uint32_t>> flows; // [start, end) of each flow
    std::vector<File> files;
    std::unordered_map<std::string, std::size_t> fileByName;
    std::vector<Fragment> fragments;

    std::uint32_t flowZeroEnd() const { return flows.empty() ? 0 : flows.front().second; }
    // The position of "name#fragment"; the first tag in the body for "name#"
    // or an id the document lacks; nothing for a name that is not a document.
    std::optional<std::uint32_t> positionOf(const std::string& anchorKey) const;
    PosFid posFidOf(std::uint32_t position) const;
};

// Writes the book's documents for KF8, from the trees the MOBI 6 part
// walked too. `picture` maps a picture's package name to its kindle:embed
// reference (nothing: left out). Style sheets come from `styleSheets`,
// whose problems are warnings, reported there once.
Kf8Text buildKf8Text(const std::vector<ParsedDocument>& documents, StyleSheetFiles& styleSheets, float bodyPt,
                     const std::function<std::optional<std::string>(const std::string&)>& picture,
                     Diagnostics& diagnostics);

struct Kf8GuideEntry {
    std::string type;
    std::string title;
    std::uint32_t position = 0;
};

// "kindle:embed:0001?mime=image/jpeg": how KF8 markup names the picture
// stored as image record `recindex` (1-based), whose bytes are `data`.
std::string kf8EmbedReference(std::uint32_t recindex, const Bytes& data);

// The KF8 record 0's metadata from the MOBI 6 one: the same EXTH records
// with the start position `start` in KF8 text, plus the resource count and,
// for a cover (`coverRecindex` > 0), its kindle:embed address.
BookHeader kf8RecordZeroHeader(const BookHeader& mobi6, std::uint32_t start, std::size_t resourceCount,
                               std::uint32_t coverRecindex);

// The records of the KF8 part, its record 0 first and the EOF record last:
// record 0, text records, fragment, skeleton, NCX and guide indexes, FDST,
// FLIS, FCIS, EOF. `header` brings the metadata (EXTH, name, ids); its
// record numbers are filled in relative to the KF8 record 0. `toc` is in
// index order with positions of `text`.
std::vector<Bytes> buildKf8Records(const Kf8Text& text, const std::vector<IndexEntry>& toc,
                                   std::vector<Kf8GuideEntry> guide, BookHeader header);

} // namespace folvara::mobi
