// SPDX-License-Identifier: AGPL-3.0-or-later
// Why a document that opened has no page to convert. MuPDF counts 0 pages
// both for a document that has none and for a PDF whose page tree it cannot
// find; the user is told which.
//
// Threads: the conversion worker. Never throws; MuPDF's errors stay inside.
#pragma once

#include "model/FailureKind.h"

#include <mupdf/fitz.h>

namespace engine
{

// The failure of a document whose page count is 0: UnreadablePages when it
// is a PDF whose catalog has no page tree, or whose page tree lists pages it
// does not count; NoPages otherwise.
folvara::model::FailureKind NoPagesReason(fz_context* ctx, fz_document* document);

} // namespace engine
