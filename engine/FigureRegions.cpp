// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/FigureRegions.h"

#include "engine/ClipTracking.h"
#include "engine/MuPdf.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine
{

namespace
{

// A straight line or bar no thicker than this (page units) is a rule.
constexpr float RuleThickness = 2.5f;
// Marks this close (page units) belong to one drawing.
constexpr float JoinGap = 8.0f;
// A region smaller than this on either side is a symbol, not a drawing.
constexpr float SmallestFigureSide = 18.0f;
// Panels alone make a drawing (a bar chart) only when there are this many.
constexpr int PanelsOfAChart = 3;
// A drawing with only this few marks around this much text is a frame
// around a passage (a box with rounded corners), which stays text.
constexpr int MarksOfAFrame = 4;
constexpr std::size_t CharactersOfAFramedPassage = 120;
// Lines of text covering more than this share of a cluster make it a
// passage, whatever marks it has.
constexpr float TextShareOfAPassage = 0.35f;
// A line of text beside a drawing, this close (page units) and at most
// this long, is one of its labels.
constexpr float LabelReach = 10.0f;
constexpr std::size_t LongestLabel = 40;
constexpr int LabelRounds = 2;
// A mark larger than this share of the page is its frame or background.
constexpr float PageShareOfABackground = 0.8f;
// Pages that paint more marks than this are counted no further: the first
// ones already show where the drawings are.
constexpr std::size_t MostMarks = 20000;
// Marks far apart from each other make at most this many clusters.
constexpr std::size_t MostClusters = 500;
// A rule longer than this share of the page's width (or height) is a frame
// or a separator, which joins no marks.
constexpr float LongestJoiningRule = 0.75f;

struct CensusState {
    ClipStack clips;
    std::vector<DrawingMark>* marks;
    float backgroundArea = 0;
};

struct CensusDevice {
    ClipTrackingDevice tracking;
    CensusState* state;
};

CensusState& StateOf(fz_device* dev)
{
    return *reinterpret_cast<CensusDevice*>(dev)->state;
}

Rect ToRect(fz_rect r)
{
    return Rect{r.x0, r.y0, r.x1, r.y1};
}

float Width(const Rect& r)
{
    return r.x1 - r.x0;
}

float Height(const Rect& r)
{
    return r.y1 - r.y0;
}

bool Meets(const Rect& a, const Rect& b, float gap)
{
    return a.x0 - gap <= b.x1 && b.x0 - gap <= a.x1 && a.y0 - gap <= b.y1 && b.y0 - gap <= a.y1;
}

bool Inside(const Rect& box, const Rect& region)
{
    const float x = (box.x0 + box.x1) / 2, y = (box.y0 + box.y1) / 2;
    return x >= region.x0 && x <= region.x1 && y >= region.y0 && y <= region.y1;
}

void Add(CensusState& state, fz_rect box, MarkKind kind) noexcept
{
    box = fz_intersect_rect(box, state.clips.current());
    if (fz_is_empty_rect(box) || state.marks->size() >= MostMarks)
        return;
    const float area = (box.x1 - box.x0) * (box.y1 - box.y0);
    if (area > state.backgroundArea)
        return;
    try {
        state.marks->push_back(DrawingMark{ToRect(box), kind});
    } catch (...) {
    }
}

// Walks a path to tell whether it has anything but straight lines along
// the axes; the segments along the axes are kept for a stroked path.
struct PathShape {
    fz_matrix ctm = fz_identity;
    fz_point start{}, at{};
    bool curved = false;
    std::vector<fz_rect> segments;
    std::vector<fz_rect> parts; // the box of each subpath
};

void Segment(PathShape& shape, fz_point to)
{
    const fz_point a = fz_transform_point(shape.at, shape.ctm), b = fz_transform_point(to, shape.ctm);
    if (std::fabs(a.x - b.x) > RuleThickness && std::fabs(a.y - b.y) > RuleThickness)
        shape.curved = true;
    else if (shape.segments.size() < MostMarks)
        shape.segments.push_back(
            fz_rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    if (!shape.parts.empty())
        shape.parts.back() = fz_include_point_in_rect(fz_include_point_in_rect(shape.parts.back(), a), b);
    shape.at = to;
}

void StartPart(PathShape& shape, fz_point at)
{
    shape.start = shape.at = at;
    if (shape.parts.size() < MostMarks) {
        const fz_point p = fz_transform_point(at, shape.ctm);
        shape.parts.push_back(fz_rect{p.x, p.y, p.x, p.y});
    }
}

void MoveTo(fz_context*, void* arg, float x, float y)
{
    StartPart(*static_cast<PathShape*>(arg), {x, y});
}

void LineTo(fz_context*, void* arg, float x, float y)
{
    Segment(*static_cast<PathShape*>(arg), {x, y});
}

void CurveTo(fz_context*, void* arg, float, float, float, float, float x, float y)
{
    auto& shape = *static_cast<PathShape*>(arg);
    shape.curved = true;
    shape.at = {x, y};
}

void ClosePath(fz_context*, void* arg)
{
    auto& shape = *static_cast<PathShape*>(arg);
    Segment(shape, shape.start);
}

void RectTo(fz_context*, void* arg, float x0, float y0, float x1, float y1)
{
    auto& shape = *static_cast<PathShape*>(arg);
    StartPart(shape, {x0, y0});
    Segment(shape, {x1, y0});
    Segment(shape, {x1, y1});
    Segment(shape, {x0, y1});
    Segment(shape, {x0, y0});
}

constexpr fz_path_walker ShapeWalker = {MoveTo, LineTo, CurveTo, ClosePath, nullptr, nullptr, nullptr, RectTo};

// Only rotations by right angles keep lines along the axes.
bool KeepsAxes(fz_matrix m)
{
    return (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
}

void Census(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm)
{
    CensusState& state = StateOf(dev);
    PathShape shape;
    shape.ctm = ctm;
    if (KeepsAxes(ctm))
        fz_walk_path(ctx, path, &ShapeWalker, &shape);
    else
        shape.curved = true;
    if (shape.curved) {
        Add(state, fz_bound_path(ctx, path, stroke, ctm), MarkKind::Drawing);
        return;
    }
    if (!stroke) {
        // Each rectangle of a filled path (one path may hold a chart's
        // bars) is a mark of its own.
        for (const fz_rect& part : shape.parts) {
            const bool thin = part.x1 - part.x0 <= RuleThickness || part.y1 - part.y0 <= RuleThickness;
            Add(state, part, thin ? MarkKind::Rule : MarkKind::Panel);
        }
        return;
    }
    // A stroked outline along the axes (a frame, a table's grid) is its
    // lines, each a rule.
    const float half = std::max(stroke->linewidth, 0.5f) / 2;
    for (const fz_rect& segment : shape.segments)
        Add(state, fz_rect{segment.x0 - half, segment.y0 - half, segment.x1 + half, segment.y1 + half}, MarkKind::Rule);
}

void FillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_colorspace*, const float*,
              float, fz_color_params) noexcept
{
    try {
        Census(ctx, dev, path, nullptr, ctm);
    } catch (...) {
    }
}

void StrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                fz_colorspace*, const float*, float, fz_color_params) noexcept
{
    try {
        Census(ctx, dev, path, stroke, ctm);
    } catch (...) {
    }
}

void FillShade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float, fz_color_params)
{
    Add(StateOf(dev), fz_bound_shade(ctx, shade, ctm), MarkKind::Drawing);
}

// Raises MuPDF errors.
fz_device* NewCensusDevice(fz_context* ctx, CensusState* state)
{
    auto* dev = fz_new_derived_device(ctx, CensusDevice);
    dev->tracking.base.fill_path = FillPath;
    dev->tracking.base.stroke_path = StrokePath;
    dev->tracking.base.fill_shade = FillShade;
    TrackClips(&dev->tracking, &state->clips);
    dev->state = state;
    return &dev->tracking.base;
}

struct Cluster {
    Rect box;
    int drawings = 0;
    int panels = 0;
    int marks = 0;
};

// Joins the marks into clusters of marks within JoinGap of each other.
// Rules join them too (the axis under a chart's bars), except those as long
// as the page is wide or high: a frame would join everything on the page.
std::vector<Cluster> Clusters(const std::vector<DrawingMark>& marks, const Rect& page)
{
    const float longestWide = LongestJoiningRule * (page.x1 - page.x0);
    const float longestHigh = LongestJoiningRule * (page.y1 - page.y0);
    std::vector<Cluster> clusters;
    for (const DrawingMark& mark : marks) {
        if (clusters.size() >= MostClusters)
            break; // the rest of a scatter of marks is left out: joining costs clusters times marks
        if (mark.kind == MarkKind::Rule && (Width(mark.box) > longestWide || Height(mark.box) > longestHigh))
            continue;
        Cluster joined{mark.box, mark.kind == MarkKind::Drawing ? 1 : 0, mark.kind == MarkKind::Panel ? 1 : 0, 1};
        // Every cluster the mark reaches becomes part of it.
        for (std::size_t i = 0; i < clusters.size();) {
            if (Meets(clusters[i].box, joined.box, JoinGap)) {
                joined.box = Union(joined.box, clusters[i].box);
                joined.drawings += clusters[i].drawings;
                joined.panels += clusters[i].panels;
                joined.marks += clusters[i].marks;
                clusters[i] = clusters.back();
                clusters.pop_back();
                i = 0;
                continue;
            }
            ++i;
        }
        clusters.push_back(joined);
    }
    return clusters;
}

std::u32string LineText(const TextLine& line)
{
    std::u32string text;
    for (const TextSpan& span : line.spans)
        for (const TextChar& ch : span.chars)
            text += static_cast<char32_t>(ch.c);
    return text;
}

// The words that open a caption in the languages books are written in.
constexpr std::u32string_view CaptionWords[] = {
    U"Figure", U"Fig.",    U"Fig",   U"FIGURE",  U"FIG.", U"Abbildung", U"Abb.",
    U"Bild",   U"Chart",   U"Table", U"Tabelle", U"Рис.", U"Рис",       U"Рисунок",
    U"Figura", U"Diagram", U"Plate", U"图",      U"圖",   U"表",        U"図",
};

std::u32string_view Trimmed(std::u32string_view text)
{
    while (!text.empty() && text.front() == U' ')
        text.remove_prefix(1);
    return text;
}

} // namespace

bool IsCaption(std::u32string_view text)
{
    text = Trimmed(text);
    for (const std::u32string_view word : CaptionWords) {
        if (!text.starts_with(word))
            continue;
        std::u32string_view rest = Trimmed(text.substr(word.size()));
        if (!rest.empty() && ((rest.front() >= U'0' && rest.front() <= U'9') || rest.front() == U'I' ||
                              rest.front() == U'V' || rest.front() == U'X'))
            return true;
    }
    return false;
}

bool CollectDrawingMarks(fz_context* ctx, fz_display_list* list, fz_rect area, std::vector<DrawingMark>& marks,
                         std::string* error, fz_cookie* cookie)
{
    CensusState state{ClipStack(area), &marks, PageShareOfABackground * (area.x1 - area.x0) * (area.y1 - area.y0)};
    Device device(ctx);
    return Guarded(
        ctx,
        [&] {
            device.reset(NewCensusDevice(ctx, &state));
            fz_run_display_list(ctx, list, device.get(), fz_identity, area, cookie);
            fz_close_device(ctx, device.get());
        },
        error);
}

std::vector<Rect> FindFigureRegions(const std::vector<DrawingMark>& marks, const TextPage& text)
{
    std::vector<Rect> regions;
    if (marks.empty())
        return regions;
    // A panel with text over it highlights that text (a shaded word, a
    // table's shaded row): it is no bar of a chart.
    std::vector<DrawingMark> drawn;
    drawn.reserve(marks.size());
    for (const DrawingMark& mark : marks) {
        const bool behindText =
            mark.kind == MarkKind::Panel &&
            std::any_of(text.blocks.begin(), text.blocks.end(), [&](const TextBlock& block) {
                return Meets(block.box, mark.box, 0) &&
                       std::any_of(block.lines.begin(), block.lines.end(),
                                   [&](const TextLine& line) { return Inside(line.box, mark.box); });
            });
        if (!behindText)
            drawn.push_back(mark);
    }
    for (Cluster& cluster : Clusters(drawn, text.pageBox)) {
        if (cluster.drawings == 0 && cluster.panels < PanelsOfAChart)
            continue;
        if (Width(cluster.box) < SmallestFigureSide || Height(cluster.box) < SmallestFigureSide)
            continue;
        // Labels: every line inside, and short lines beside it (a second
        // round finds an axis's title beyond its tick labels).
        std::size_t characters = 0;
        float textArea = 0; // of the lines inside the cluster
        Rect region = cluster.box;
        std::vector<const TextLine*> taken;
        for (int round = 0; round < LabelRounds; ++round) {
            const Rect reach = region;
            for (const TextBlock& block : text.blocks)
                for (const TextLine& line : block.lines) {
                    if (std::find(taken.begin(), taken.end(), &line) != taken.end())
                        continue;
                    const std::u32string words = LineText(line);
                    if (IsCaption(words))
                        continue;
                    if (Inside(line.box, reach) ||
                        (words.size() <= LongestLabel && Meets(line.box, reach, LabelReach))) {
                        if (Inside(line.box, cluster.box)) {
                            characters += words.size();
                            textArea += Width(line.box) * Height(line.box);
                        }
                        region = Union(region, line.box);
                        taken.push_back(&line);
                    }
                }
        }
        // Boxes around text, and shaded rows of a table, stay text.
        if ((cluster.drawings <= MarksOfAFrame) && characters > CharactersOfAFramedPassage)
            continue;
        // Text that fills much of the cluster is a passage with decoration
        // (a contents page's dots, a boxed listing), not a drawing.
        if (textArea > TextShareOfAPassage * Width(cluster.box) * Height(cluster.box))
            continue;
        regions.push_back(region);
    }
    // Widened regions may now overlap: they are one drawing.
    for (std::size_t i = 0; i < regions.size(); ++i)
        for (std::size_t j = i + 1; j < regions.size(); ++j)
            if (Meets(regions[i], regions[j], 0)) {
                regions[i] = Union(regions[i], regions[j]);
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
                j = i;
            }
    std::sort(regions.begin(), regions.end(), ComesBefore);
    return regions;
}

} // namespace engine
