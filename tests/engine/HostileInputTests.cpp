// SPDX-License-Identifier: AGPL-3.0-or-later
// Documents built to exhaust the engine: nesting, sizes and counts that no
// real document has, each of which once crashed a conversion or took
// minutes and gigabytes. Each must convert (or fail) quickly with what can
// be read.
#include "engine/DocumentFactsReader.h"
#include "engine/LinkSpans.h"
#include "engine/XpsCoreProperties.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using folvara::model::DocumentFacts;
using folvara::model::OutlineEntry;
using folvara::model::PageLink;

constexpr char kCoreStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cp:coreProperties "
                              "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                              "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
constexpr char kCoreEnd[] = "</cp:coreProperties>";

DocumentFacts XpsFacts(const std::string& path)
{
    const Context ctx = NewContext();
    engine::Document document(ctx.get());
    EXPECT_TRUE(engine::Guarded(ctx.get(), [&] { document.reset(fz_open_document(ctx.get(), path.c_str())); }));
    DocumentFacts facts;
    engine::ReadXpsCoreProperties(ctx.get(), document.get(), path, facts);
    return facts;
}

int Depth(const std::vector<OutlineEntry>& entries)
{
    int deepest = 0;
    for (const OutlineEntry& entry : entries)
        deepest = std::max(deepest, 1 + Depth(entry.children));
    return deepest;
}

std::size_t Count(const std::vector<OutlineEntry>& entries)
{
    std::size_t count = entries.size();
    for (const OutlineEntry& entry : entries)
        count += Count(entry.children);
    return count;
}

// The title is found after 140,000 nested elements without a recursion
// that would take the stack with it.
TEST(HostileInput, DeeplyNestedXpsPropertiesAreSearchedWithoutRecursion)
{
    constexpr int kDepth = 140000; // 980 KB, within the size read
    std::string nested;
    nested.reserve(kDepth * 8);
    for (int level = 0; level < kDepth; ++level)
        nested += "<a>";
    for (int level = 0; level < kDepth; ++level)
        nested += "</a>";
    TemporaryFolder folder;
    fixtures::WriteXps(folder / "deep.xps",
                       {.coreProperties = kCoreStart + nested + "<dc:title>Found</dc:title>" + kCoreEnd});
    EXPECT_EQ(XpsFacts(folder / "deep.xps").title, "Found");
}

// A part that inflates to megabytes is not read whole: its metadata is
// skipped, and the document converts without it.
TEST(HostileInput, AnOversizedXpsPropertiesPartIsSkipped)
{
    TemporaryFolder folder;
    fixtures::WriteXps(folder / "large.xps", {.coreProperties = kCoreStart + std::string("<dc:title>Kept?</dc:title>") +
                                                                std::string(3 << 20, ' ') + kCoreEnd});
    fixtures::WriteXps(folder / "small.xps",
                       {.coreProperties = kCoreStart + std::string("<dc:title>Kept</dc:title>") + kCoreEnd});
    EXPECT_EQ(XpsFacts(folder / "large.xps").title, "");
    EXPECT_EQ(XpsFacts(folder / "small.xps").title, "Kept");
}

// Entries below the eighth level are listed in it, in the outline's order:
// readers show no more, and each level costs the writers and the builder
// an element of nesting.
TEST(HostileInput, AnOutlineNestedDeeperThanEightLevelsIsFlattenedIntoTheLast)
{
    constexpr int kLevels = 300;
    fixtures::PdfBuilder builder;
    builder.AddPage();
    for (int level = 0; level < kLevels; ++level)
        builder.Outline("Level " + std::to_string(level + 1), 0, level);
    builder.Outline("After", 0, 0);
    TemporaryFolder folder;
    builder.Save(folder / "deep.pdf");
    const Context ctx = NewContext();
    engine::Document document(ctx.get());
    ASSERT_TRUE(engine::Guarded(ctx.get(),
                                [&] { document.reset(fz_open_document(ctx.get(), (folder / "deep.pdf").c_str())); }));
    DocumentFacts facts;
    engine::ReadDocumentFacts(ctx.get(), document.get(), facts);

    EXPECT_EQ(Depth(facts.outline), 8);
    EXPECT_EQ(Count(facts.outline), static_cast<std::size_t>(kLevels + 1)) << "no entry is lost";
    ASSERT_EQ(facts.outline.size(), 2u);
    EXPECT_EQ(facts.outline[1].title, "After");
    const std::vector<OutlineEntry>* level = &facts.outline;
    for (int depth = 1; depth < 8; ++depth)
        level = &level->front().children;
    ASSERT_EQ(level->size(), static_cast<std::size_t>(kLevels - 7));
    EXPECT_EQ(level->at(0).title, "Level 8");
    EXPECT_EQ(level->at(1).title, "Level 9");
    EXPECT_EQ(level->back().title, "Level 300");
}

// Thousands of links on a page, each over its own word, some over others:
// every character still gets the first link in the page's order that holds
// it, as a test of every link would give.
TEST(HostileInput, ManyLinksOnOnePageEachMarkTheirOwnWord)
{
    constexpr int kColumns = 40, kRows = 100;
    TextPage page;
    TextBlock& block = page.blocks.emplace_back();
    std::vector<PageLink> links;
    for (int row = 0; row < kRows; ++row) {
        TextLine& line = block.lines.emplace_back();
        for (int column = 0; column < kColumns; ++column) {
            const float x = 10.f * column, y = 10.f * row;
            TextSpan& span = line.spans.emplace_back();
            span.chars.push_back(TextChar{'a', Rect{x, y, x + 8, y + 8}});
            PageLink link;
            link.box = Rect{x, y, x + 8, y + 8};
            link.target.page = 1 + row * kColumns + column;
            links.push_back(link);
        }
    }
    // A link over the whole page that comes last loses everywhere; one that
    // leads nowhere marks nothing.
    PageLink everything;
    everything.box = Rect{0, 0, 10.f * kColumns, 10.f * kRows};
    everything.target.page = 999999;
    links.push_back(everything);
    PageLink nowhere;
    nowhere.box = Rect{0, 0, 1000, 1000};
    links.insert(links.begin(), nowhere);

    engine::MarkLinkedText(page, links);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const TextSpan& span = page.blocks[0].lines[row].spans[column];
            ASSERT_TRUE(span.link.has_value());
            EXPECT_EQ(span.link->page, 1 + row * kColumns + column);
        }
}

} // namespace
