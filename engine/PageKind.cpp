// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/PageKind.h"

#include "engine/MuPdf.h"
#include "engine/StyleIndex.h"
#include "engine/TextCapture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine
{

namespace
{

// Pictures that leave less than this share of the page bare cover it: a
// scanner's picture is often cropped a little inside the page.
constexpr float ScanCoverage = 0.85f;

// A3 is 297 x 420 mm; a page more than this much larger is a poster.
constexpr float A3Area = 841.89f * 1190.55f;
constexpr float PosterSlack = 1.1f;
// Wider than tall by this much: landscape.
constexpr float LandscapeRatio = 1.15f;
// A slide holds at most this many words, its body set at least this share
// of the page's height (11 points on a 272-point beamer slide is 4 %, 24
// points on a 540-point presentation slide 4.4 %; 10 points on a landscape
// letter page 1.6 %).
constexpr std::int64_t SlideMaxWords = 250;
constexpr float SlideTextShare = 0.03f;
// A dense sheet sets at least this many columns of text side by side, each
// column a block of at least ColumnLines lines no wider than
// ColumnWidthShare of the page.
constexpr std::size_t DenseSheetColumns = 3;
constexpr std::size_t ColumnLines = 3;
constexpr float ColumnWidthShare = 0.45f;
// The pages looked at to judge a document, and the share of them that must
// be fixed pages.
constexpr int SampledPages = 8;
constexpr float FixedPageMajority = 0.5f;
// A slide's title stands in the top part of the page.
constexpr float TitleZoneShare = 0.35f;
constexpr float SameSize = 0.5f;
constexpr std::size_t MaxTitleChars = 160;

struct SurveyDevice {
    fz_device base;
    PageInk* ink;
    fz_rect bounds;
    float pageArea;
};

PageInk& InkOf(fz_device* dev)
{
    return *reinterpret_cast<SurveyDevice*>(dev)->ink;
}

std::int64_t CharsIn(const fz_text* text)
{
    std::int64_t count = 0;
    for (const fz_text_span* span = text->head; span; span = span->next)
        count += span->len;
    return count;
}

void CountPicture(fz_device* dev, fz_matrix ctm, bool grey)
{
    auto* self = reinterpret_cast<SurveyDevice*>(dev);
    const fz_rect placed = fz_intersect_rect(fz_transform_rect(fz_unit_rect, ctm), self->bounds);
    if (fz_is_empty_rect(placed) || self->pageArea <= 0)
        return;
    self->ink->pictureShare += (placed.x1 - placed.x0) * (placed.y1 - placed.y0) / self->pageArea;
    self->ink->greyPictures = self->ink->greyPictures && grey;
}

void FillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float, fz_color_params)
{
    const bool grey = !image->colorspace || fz_colorspace_n(ctx, image->colorspace) == 1;
    CountPicture(dev, ctm, grey);
}

void FillImageMask(fz_context*, fz_device* dev, fz_image*, fz_matrix ctm, fz_colorspace*, const float*, float,
                   fz_color_params)
{
    CountPicture(dev, ctm, true);
}

void FillText(fz_context*, fz_device* dev, const fz_text* text, fz_matrix, fz_colorspace*, const float*, float,
              fz_color_params)
{
    InkOf(dev).visibleChars += CharsIn(text);
}

void StrokeText(fz_context*, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix, fz_colorspace*,
                const float*, float, fz_color_params)
{
    InkOf(dev).visibleChars += CharsIn(text);
}

// Text used as a clip shows whatever is painted through it.
void ClipText(fz_context*, fz_device* dev, const fz_text* text, fz_matrix, fz_rect)
{
    InkOf(dev).visibleChars += CharsIn(text);
}

void ClipStrokeText(fz_context*, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix, fz_rect)
{
    InkOf(dev).visibleChars += CharsIn(text);
}

void IgnoreText(fz_context*, fz_device* dev, const fz_text* text, fz_matrix)
{
    InkOf(dev).invisibleChars += CharsIn(text);
}

bool IsBlank(std::int32_t c)
{
    return c == ' ' || c == '\t' || c == 0xA0;
}

float Width(const Rect& r)
{
    return r.x1 - r.x0;
}

float Height(const Rect& r)
{
    return r.y1 - r.y0;
}

// The number of columns the page's narrow blocks of several lines make:
// their spans across the page, overlapping ones merged.
std::size_t TextColumns(const TextPage& page)
{
    std::vector<std::pair<float, float>> spans;
    const float pageWidth = Width(page.pageBox);
    for (const TextBlock& block : page.blocks)
        if (block.lines.size() >= ColumnLines && Width(block.box) <= ColumnWidthShare * pageWidth)
            spans.emplace_back(block.box.x0, block.box.x1);
    std::sort(spans.begin(), spans.end());
    std::size_t columns = 0;
    float end = 0;
    for (const auto& [from, to] : spans) {
        if (columns == 0 || from > end) {
            ++columns;
            end = to;
        } else {
            end = std::max(end, to);
        }
    }
    return columns;
}

} // namespace

bool SurveyPage(fz_context* ctx, fz_display_list* list, fz_rect bounds, PageInk& ink, std::string* error,
                fz_cookie* cookie)
{
    Device device(ctx);
    return Guarded(
        ctx,
        [&] {
            auto* dev = fz_new_derived_device(ctx, SurveyDevice);
            device.reset(&dev->base);
            dev->base.fill_image = FillImage;
            dev->base.fill_image_mask = FillImageMask;
            dev->base.fill_text = FillText;
            dev->base.stroke_text = StrokeText;
            dev->base.clip_text = ClipText;
            dev->base.clip_stroke_text = ClipStrokeText;
            dev->base.ignore_text = IgnoreText;
            dev->ink = &ink;
            dev->bounds = bounds;
            dev->pageArea = (bounds.x1 - bounds.x0) * (bounds.y1 - bounds.y0);
            fz_run_display_list(ctx, list, device.get(), fz_identity, bounds, cookie);
            fz_close_device(ctx, device.get());
        },
        error);
}

bool IsScannedPage(const PageInk& ink)
{
    return ink.pictureShare >= ScanCoverage && ink.visibleChars == 0 && ink.invisibleChars > 0;
}

PageLayout LayoutOf(const TextPage& page)
{
    const float width = Width(page.pageBox), height = Height(page.pageBox);
    if (width <= 0 || height <= 0)
        return PageLayout::Flowing;
    std::int64_t words = 0;
    std::vector<float> sizes; // one per character, for the body's size
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines) {
            bool inWord = false;
            for (const TextSpan& span : line.spans)
                for (const TextChar& ch : span.chars) {
                    const bool blank = IsBlank(ch.c);
                    words += !blank && !inWord ? 1 : 0;
                    inWord = !blank;
                    if (!blank && span.style)
                        sizes.push_back(span.style->size);
                }
        }
    // A page of pictures alone (a comic's page, a photograph, whatever its
    // size) keeps its own pictures.
    if (sizes.empty())
        return PageLayout::Flowing;
    if (width * height > A3Area * PosterSlack)
        return PageLayout::Poster;
    if (width < height * LandscapeRatio)
        return PageLayout::Flowing;
    if (words <= SlideMaxWords) {
        std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
        if (sizes[sizes.size() / 2] >= SlideTextShare * height)
            return PageLayout::Slide;
    }
    return TextColumns(page) >= DenseSheetColumns ? PageLayout::DenseSheet : PageLayout::Flowing;
}

bool IsFixedLayoutDocument(fz_context* ctx, fz_document* document)
{
    int pageCount = 0;
    if (!Guarded(ctx, [&] { pageCount = fz_count_pages(ctx, document); }) || pageCount <= 0)
        return false;
    const int sampled = std::min(pageCount, SampledPages);
    int fixed = 0;
    for (int index = 0; index < sampled; ++index) {
        Page page(ctx);
        DisplayList list(ctx);
        fz_rect bounds = fz_empty_rect;
        if (!Guarded(ctx, [&] {
                page.reset(fz_load_page(ctx, document, index));
                bounds = fz_bound_page(ctx, page.get());
                list.reset(fz_new_display_list_from_page(ctx, page.get()));
            }))
            continue;
        TextSheet sheet;
        TextPage text;
        {
            StyleIndex styles(ctx, sheet);
            if (!CaptureText(ctx, list.get(), bounds, styles, text, nullptr))
                continue;
            fixed += LayoutOf(text) != PageLayout::Flowing ? 1 : 0;
        }
    }
    return fixed > 0 && static_cast<float>(fixed) > FixedPageMajority * static_cast<float>(sampled) - 0.001f;
}

std::string SlideTitle(const TextPage& page)
{
    const float zoneBottom = page.pageBox.y0 + TitleZoneShare * Height(page.pageBox);
    // The largest size whose line begins in the zone.
    float largest = 0;
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines) {
            if (line.box.y0 > zoneBottom)
                continue;
            for (const TextSpan& span : line.spans)
                if (span.style && std::any_of(span.chars.begin(), span.chars.end(),
                                              [](const TextChar& ch) { return !IsBlank(ch.c); }))
                    largest = std::max(largest, span.style->size);
        }
    if (largest <= 0)
        return {};
    // The first run of lines in that size, top first.
    std::vector<const TextLine*> lines;
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines)
            if (line.box.y0 <= zoneBottom)
                lines.push_back(&line);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TextLine* a, const TextLine* b) { return a->box.y0 < b->box.y0; });
    std::u32string title;
    bool inTitle = false;
    for (const TextLine* line : lines) {
        const bool titleSize = std::any_of(line->spans.begin(), line->spans.end(), [&](const TextSpan& span) {
            return span.style && span.style->size >= largest - SameSize;
        });
        if (!titleSize) {
            if (inTitle)
                break;
            continue;
        }
        inTitle = true;
        std::u32string text;
        for (const TextSpan& span : line->spans)
            for (const TextChar& ch : span.chars)
                text += static_cast<char32_t>(ch.c);
        const auto first = text.find_first_not_of(U" \t\u00A0");
        const auto last = text.find_last_not_of(U" \t\u00A0");
        if (first == std::u32string::npos)
            continue;
        if (!title.empty())
            title += U' ';
        title += text.substr(first, last - first + 1);
    }
    if (title.size() > MaxTitleChars)
        title.resize(MaxTitleChars);
    std::string utf8;
    for (const char32_t c : title) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

} // namespace engine
