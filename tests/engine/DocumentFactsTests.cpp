// What the engine reads of a document for the writers: information entries
// and the outline with its targets.
#include "engine/DocumentFactsReader.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace
{

using folvara::model::DocumentFacts;
using folvara::model::OutlineEntry;

// The facts of the document at path.
DocumentFacts ReadFacts(fz_context* ctx, const std::string& path, bool addWebEntry = false)
{
    engine::Document document(ctx);
    EXPECT_TRUE(engine::Guarded(ctx, [&] { document.reset(fz_open_document(ctx, path.c_str())); }));
    if (addWebEntry) {
        // An entry leading out of the document, after the others.
        EXPECT_TRUE(engine::Guarded(ctx, [&] {
            fz_outline_iterator* iterator = fz_new_outline_iterator(ctx, document.get());
            fz_try(ctx)
            {
                while (fz_outline_iterator_next(ctx, iterator) == 0) {
                }
                fz_outline_item web{const_cast<char*>("Web"), const_cast<char*>("https://example.com/"), 0};
                fz_outline_iterator_insert(ctx, iterator, &web);
            }
            fz_always(ctx) fz_drop_outline_iterator(ctx, iterator);
            fz_catch(ctx) fz_rethrow(ctx);
        }));
    }
    DocumentFacts facts;
    engine::ReadDocumentFacts(ctx, document.get(), facts);
    return facts;
}

TEST(DocumentFacts, InformationEntriesAndTheOutlineTreeWithItsTargets)
{
    TemporaryFolder folder;
    fixtures::PdfBuilder builder;
    builder.AddPage().AddPage().AddPage();
    builder.Info("Fish & Chips \xC3\xA9", "A Cook");
    builder.Outline("Part", 0).Outline("Second page", 1, 1).Outline("Third page", 2);
    builder.Save(folder / "book.pdf");
    const Context ctx = NewContext();

    const DocumentFacts facts = ReadFacts(ctx.get(), folder / "book.pdf", true);

    EXPECT_EQ(facts.title, "Fish & Chips \xC3\xA9");
    EXPECT_EQ(facts.author, "A Cook");
    ASSERT_EQ(facts.outline.size(), 3u);
    const OutlineEntry& part = facts.outline[0];
    EXPECT_EQ(part.title, "Part");
    EXPECT_EQ(part.target.page, 1);
    ASSERT_EQ(part.children.size(), 1u);
    EXPECT_EQ(part.children[0].title, "Second page");
    EXPECT_EQ(part.children[0].target.page, 2);
    EXPECT_EQ(facts.outline[1].target.page, 3);
    EXPECT_FALSE(facts.outline[1].target.unresolved);
    EXPECT_EQ(facts.outline[2].title, "Web");
    EXPECT_EQ(facts.outline[2].target.page, 0);
    EXPECT_EQ(facts.outline[2].target.uri, "https://example.com/");
    EXPECT_TRUE(facts.links.empty()) << "links are read as pages are converted";
}

TEST(DocumentFacts, ADocumentWithoutInformationOrOutlineHasEmptyFacts)
{
    TemporaryFolder folder;
    fixtures::PdfBuilder builder;
    builder.AddPage();
    builder.Save(folder / "plain.pdf");
    const Context ctx = NewContext();

    const DocumentFacts facts = ReadFacts(ctx.get(), folder / "plain.pdf");

    EXPECT_EQ(facts.title, "");
    EXPECT_EQ(facts.author, "");
    EXPECT_TRUE(facts.outline.empty());
}

} // namespace
