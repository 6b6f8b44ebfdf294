// SPDX-License-Identifier: AGPL-3.0-or-later
// The book's cover picture: the document's first page drawn to fit the
// reader's screen, as JPEG (the format every Kindle shows as a cover and a
// library thumbnail). For a comic book archive the first page is its first
// picture.
#pragma once

#include <mupdf/fitz.h>

#include <string>
#include <vector>

namespace engine
{

// The screen a cover is drawn to fit, in pixels (aspect kept, no side larger).
inline constexpr int CoverMaxWidth = 1264;
inline constexpr int CoverMaxHeight = 1680;

// Draws page 1 of document on white to fit CoverMaxWidth x CoverMaxHeight
// and encodes it as a JPEG into jpeg: grey when the page has no colour, RGB
// otherwise, at the best of a few qualities that keeps it within 100 KB,
// scaled down from the one drawing (to half the size at most) when none does. False with a reason in *error
// (when not null) when the page cannot be drawn or encoded; never throws.
bool DrawCover(fz_context* ctx, fz_document* document, std::vector<unsigned char>& jpeg, std::string* error);

} // namespace engine
