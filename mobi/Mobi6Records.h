// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The records stage of a build: the MOBI 6 part's records from its markup,
// table of contents and pictures.
#include "mobi/BookBuilder.h"
#include "mobi/BookPictures.h"
#include "mobi/MarkupWriter.h"
#include "mobi/NcxIndex.h"
#include "mobi/OpfPackage.h"
#include "mobi/RecordZero.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace folvara::mobi
{

struct Mobi6Records {
    std::vector<Bytes> records; // record 0, text, NCX index, images, FLIS, FCIS, end marker
    // Record 0's fields before those only a joint file has: the KF8 part's
    // record 0 starts from these.
    BookHeader plainHeader;
};

// Record 0 (metadata from `package`, the start of reading at
// `startOffset`), the text records of `markup` (compressed as `options`
// say, with index data for `toc`), the NCX index, the image records and the
// closing records. With `options.joint` record 0 announces the KF8 part
// that follows. Nothing (with an error) when the book is too large for a
// MOBI file.
std::optional<Mobi6Records> buildMobi6Records(const OpfPackage& package, const BuildOptions& options,
                                              const Markup& markup, const std::vector<IndexEntry>& toc,
                                              const BookPictures& pictures, std::uint32_t startOffset,
                                              Diagnostics& diagnostics);

// The most records a Palm database holds.
inline constexpr std::size_t kMaxRecords = 0xFFFF;

} // namespace folvara::mobi
