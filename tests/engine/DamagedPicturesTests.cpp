// SPDX-License-Identifier: AGPL-3.0-or-later
// Pictures that cannot be loaded are set aside for a page's run only.
#include "engine/DamagedPictures.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// The first page of a document, in a context of its own.
struct FirstPage {
    // Opens the document and loads page 0 into the three members. A failure in either MuPDF call
    // makes Guarded return false, which becomes a C++ exception, so a test never goes on with a
    // null page.
    explicit FirstPage(const std::string& path) : context(NewContext()), document(context.get()), page(context.get())
    {
        if (!engine::Guarded(context.get(), [&] {
                document.reset(fz_open_document(context.get(), path.c_str()));
                page.reset(fz_load_page(context.get(), document.get(), 0));
            }))
            throw std::runtime_error("cannot load the first page of " + path);
    }

    // The order of these members matters: document and page are built from context.get(), and
    // destruction in reverse order releases the page and the document while their context still
    // exists.
    Context context;
    engine::Document document;
    engine::Page page;
};

// The subtype of picture number index (as the fixture names it) on page.
std::string SubtypeOf(fz_context* ctx, fz_page* page, int index)
{
    const std::string name = "Im" + std::to_string(index);
    // Stays empty when a lookup inside the guard throws, so the caller gets a string that differs
    // from "Image" instead of an error.
    const char* subtype = "";
    engine::Guarded(ctx, [&] {
        pdf_obj* resources = pdf_page_resources(ctx, pdf_page_from_fz_page(ctx, page));
        pdf_obj* picture = pdf_dict_gets(ctx, pdf_dict_get(ctx, resources, PDF_NAME(XObject)), name.c_str());
        subtype = pdf_to_name(ctx, pdf_dict_get(ctx, picture, PDF_NAME(Subtype)));
    });
    return subtype;
}

} // namespace

TEST(DamagedPictures, AreSetAsideWhileTheyLiveAndPutBackAfterwards)
{
    TemporaryFolder temp;
    fixtures::PdfBuilder builder;
    fixtures::ImageSpec damaged;
    damaged.undecodable = true;
    const int good = builder.AddImage({});
    const int broken = builder.AddImage(damaged);
    builder.AddPage().DrawImage(good, {0, 0, 50, 50}).DrawImage(broken, {0, 100, 50, 150}).Save(temp / "page.pdf");

    FirstPage first(temp / "page.pdf");
    fz_context* ctx = first.context.get();
    fz_page* page = first.page.get();

    {
        // The inner scope ends the life of this object before the last check. Inside it the
        // undecodable picture no longer reads as an Image while the good one is untouched; after
        // it the same lookup finds "Image" again, so the change was undone by the destructor.
        const engine::DamagedPictures pictures(ctx, page);
        EXPECT_EQ(pictures.Count(), 1u);
        EXPECT_EQ(SubtypeOf(ctx, page, good), "Image");
        EXPECT_NE(SubtypeOf(ctx, page, broken), "Image");
    }
    EXPECT_EQ(SubtypeOf(ctx, page, broken), "Image") << "the document is left as it was";
}

TEST(DamagedPictures, PagesThatAreNotPdfHaveNone)
{
    TemporaryFolder temp;
    fixtures::WriteCbz(temp / "comic.cbz", 1);
    FirstPage first(temp / "comic.cbz");

    EXPECT_EQ(engine::DamagedPictures(first.context.get(), first.page.get()).Count(), 0u);
}
