// Captures a page's pictures from its display list without drawing it: a
// device that keeps the clipping in force and saves every image it is asked
// to draw through the generator, at the size the image covers on the page.
#pragma once

#include "engine/TextPage.h"

#include <mupdf/fitz.h>

#include <string>
#include <vector>

class CHTMLGenerator;

namespace engine
{

// Replays list with the identity transform, limited to area (the page's
// bounds in whole units): items and clips that do not meet the area are
// skipped. Each picture drawn is decoded for the size it covers, converted
// to RGB unless it is grey or RGB, saved with generator.WriteImage, and
// listed with its box (whole units, cut to the area and the clipping) and
// the generator's image count. A picture that cannot be decoded or saved is
// skipped with MuPDF's warning. The list comes back in reading order.
//
// Returns false with MuPDF's message in *error only when the replay failed
// as a whole; never throws.
bool CaptureImages(fz_context* ctx, fz_display_list* list, fz_irect area, CHTMLGenerator& generator,
                   std::vector<PageImage>& images, std::string* error);

} // namespace engine
