// SPDX-License-Identifier: AGPL-3.0-or-later
// Whole documents through the per-file step: what is reported to the host,
// what is written to the OEBPS folder, and how each failure ends.
#include "engine/DocumentConverter.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <mupdf/pdf.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using fixtures::PdfBuilder;
using Calls = std::vector<std::string>;
using folvara::model::FailureKind;

namespace
{

// Binary mode keeps every "\n" a single byte on all platforms. The stream is a temporary, so it is
// flushed and closed when the statement ends, and the file can be opened as soon as this returns.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Converts one file as the worker does, into temp's "OEBPS" folder.
struct Conversion {
    // The whole conversion runs inside this constructor, so a test sees only the finished result.
    // Whatever has to be in place beforehand (options, passwords, a stop, another output folder)
    // must be set in prepare, which runs just before the engine is called.
    explicit Conversion(const std::string& sourcePath, std::function<void(RecordingHost&)> prepare = {})
        : host(folder.Path() / "OEBPS")
    {
        // Set before prepare, so a test can still choose another value there.
        host.options.NcxKind = 2;
        if (prepare)
            prepare(host);
        ConvertJobItem(host, sourcePath, 0);
    }

    // The calls made while ConvertFile ran.
    Calls Reports() const
    {
        // rfind with position 0 looks only at the start of the string, so this is a prefix test.
        // Calls such as "GetPassword 1" are dropped and the rest keep their order, which lets
        // tests compare the list as a whole.
        Calls reports;
        for (const std::string& call : host.calls)
            if (call.rfind("Report", 0) == 0)
                reports.push_back(call);
        return reports;
    }

    // This and the two readers below go through host.oebps rather than through folder, so they
    // still look in the right place when prepare has pointed the host at another folder.
    std::vector<std::string> Files() const { return FileNames(host.oebps); }
    bool Has(const std::string& name) const { return std::filesystem::exists(host.oebps / name); }
    std::string Read(const std::string& name) const
    {
        // A missing file reads as an empty string. A search for text then fails as it should, but
        // a check that something is absent would pass, so pair such a check with one for text that
        // must be there.
        std::ifstream in(host.oebps / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Must stay declared before host: members are initialised in this order, and the constructor
    // builds the host's path from folder.Path(). They are destroyed in reverse, so the folder
    // outlives the host.
    TemporaryFolder folder;
    RecordingHost host;
};

// Returns the builder instead of a file, so a caller can go on adding pages or a password before
// Save. Pages count from 1, as in the progress reports, so "Page number 3" is the text of the page
// behind "ReportProgress 3".
PdfBuilder TextPages(int count)
{
    PdfBuilder builder;
    for (int page = 1; page <= count; ++page)
        builder.AddPage().Text(72, 72, "Page number " + std::to_string(page));
    return builder;
}

// One page of many long strokes: MuPDF takes seconds over it.
void WriteSlowPage(const std::string& path, int strokes)
{
    // A context of its own, separate from the one the engine uses for the conversion. The asserts
    // in this function return from it alone; they do not end the test that called it.
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    ASSERT_NE(ctx, nullptr);
    pdf_document* doc = nullptr;
    fz_buffer* contents = nullptr;
    pdf_obj* resources = nullptr;
    pdf_obj* page = nullptr;
    bool written = false;
    // MuPDF's exceptions are longjmp calls. Without fz_var, a pointer assigned inside fz_try could
    // have an indeterminate value in fz_always, and the wrong thing, or nothing, would be dropped.
    fz_var(doc);
    fz_var(contents);
    fz_var(resources);
    fz_var(page);
    fz_try(ctx)
    {
        doc = pdf_create_document(ctx);
        // The longest line below, "499 699 m 499 699 l S" with its line break, takes 22 bytes, so
        // 32 for each stroke holds them all without the buffer growing.
        contents = fz_new_buffer(ctx, 32 * static_cast<std::size_t>(strokes));
        // The remainders keep x below 500 and y below 700, inside the 600 x 800 page, while the
        // factors scatter the strokes. For i = 100 the line is "100 0 m 300 400 l S". Each stroke
        // is painted on its own, so the work grows with their number.
        for (int i = 0; i < strokes; ++i)
            fz_append_printf(ctx, contents, "%d %d m %d %d l S\n", i % 500, i * 7 % 700, i * 3 % 500, i * 11 % 700);
        resources = pdf_new_dict(ctx, doc, 1);
        page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, 600, 800), 0, resources, contents);
        // pdf_add_page only creates the page object; it belongs to the document's page tree after
        // this call. The position -1 means at the end.
        pdf_insert_page(ctx, doc, -1, page);
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 1;
        pdf_save_document(ctx, doc, path.c_str(), &options);
        // Set as the last step, so it is true only when nothing above threw. No jump can follow
        // the assignment, which is why it needs no fz_var.
        written = true;
    }
    fz_always(ctx)
    {
        // Runs after success and after an exception alike. Whatever was not yet created is still
        // null, and MuPDF's drop functions accept null.
        pdf_drop_obj(ctx, page);
        pdf_drop_obj(ctx, resources);
        fz_drop_buffer(ctx, contents);
        pdf_drop_document(ctx, doc);
    }
    // The exception is swallowed here on purpose; written, still false, carries the failure to the
    // assert below.
    fz_catch(ctx)
    {
    }
    // Dropped before the assert, because a failing ASSERT_TRUE returns at once and would leave the
    // context behind.
    fz_drop_context(ctx);
    ASSERT_TRUE(written);
}

} // namespace

TEST(Conversion, WritesEveryPageThenTheStyleSheetAndPackage)
{
    // The source lives in a folder of its own, apart from the output folder inside Conversion, so
    // the files listed or looked for there come from the conversion alone.
    TemporaryFolder temp;
    TextPages(3).Save(temp / "three.pdf");
    Conversion run(temp / "three.pdf");

    EXPECT_EQ(run.Reports(), (Calls{"ReportPageCount 3", "ReportProgress 1", "ReportProgress 2", "ReportProgress 3"}));
    EXPECT_EQ(run.host.lastStatus.code, S_OK);
    EXPECT_TRUE(run.Has("styles.css"));
    EXPECT_TRUE(run.Has("toc.ncx"));
    EXPECT_TRUE(run.Has("content.opf"));
    // All three pages share one HTML file, so the last page's text is looked for in page-1.html
    // too.
    EXPECT_NE(run.Read("page-1.html").find("Page number 3"), std::string::npos);
}

TEST(Conversion, ADocumentThatLeavesNothingToConvertFailsWithItsReason)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        bool ignoreImages;
        FailureKind failure;
    };
    // An empty document fails with NoPages whatever the options. The other two have pages, but
    // nothing on them except pictures, and fail only because ignoreImages is on.
    const Case cases[] = {
        {"empty.pdf", [](const std::string& p) { PdfBuilder().Save(p); }, false, FailureKind::NoPages},
        {"comic.cbz", [](const std::string& p) { fixtures::WriteCbz(p, 2); }, true, FailureKind::OnlyPictures},
        {"scan.pdf",
         [](const std::string& p) {
             PdfBuilder scan;
             const int picture = scan.AddImage({});
             // The picture fills the whole page and no text is added, as in a scan without
             // recognised text.
             scan.AddPage().DrawImage(picture, {0, 0, 612, 792}).Save(p);
         },
         true, FailureKind::OnlyPictures},
    };
    for (const Case& c : cases) {
        TemporaryFolder temp;
        c.write(temp / c.name);
        Conversion run(temp / c.name, [&](RecordingHost& host) { host.options.IgnoreImages = c.ignoreImages; });
        EXPECT_EQ(run.host.lastStatus.code, E_FAIL) << c.name;
        EXPECT_EQ(run.host.lastStatus.failure, c.failure) << c.name;
        // The package file must not exist after a failure, or a half-made folder could pass for a
        // book.
        EXPECT_FALSE(run.Has("content.opf")) << c.name;
    }
    // Text beside the pictures is enough.
    TemporaryFolder temp;
    // The counterpart to scan.pdf: the same option and a picture again, but one line of text turns
    // the failure into a success.
    PdfBuilder mixed;
    const int picture = mixed.AddImage({});
    mixed.AddPage().DrawImage(picture, {0, 0, 300, 300}).Text(72, 500, "A caption").Save(temp / "mixed.pdf");
    Conversion run(temp / "mixed.pdf", [](RecordingHost& host) { host.options.IgnoreImages = 1; });
    EXPECT_EQ(run.host.lastStatus.code, S_OK) << run.host.lastStatus.detail;
}

TEST(Conversion, APasswordFromTheHostOpensAProtectedDocument)
{
    struct Case {
        const char* label;
        std::vector<std::string> passwords;
        HRESULT code;
        FailureKind failure;
        Calls asked;
    };
    // The failure tells whether a password was ever tried: no answer to the first question gives
    // NeedsPassword, no answer after a wrong one gives WrongPassword. Three tries are the limit,
    // so in the last case "secret", fourth in the list, is never asked for and the document stays
    // closed.
    const Case cases[] = {
        {"right at once", {"secret"}, S_OK, FailureKind::None, {"GetPassword 1"}},
        {"right at the second try", {"guess", "secret"}, S_OK, FailureKind::None, {"GetPassword 1", "GetPassword 2"}},
        {"none given", {}, E_FAIL, FailureKind::NeedsPassword, {"GetPassword 1"}},
        {"wrong, then none", {"guess"}, E_FAIL, FailureKind::WrongPassword, {"GetPassword 1", "GetPassword 2"}},
        {"three wrong",
         {"a", "b", "c", "secret"},
         E_FAIL,
         FailureKind::WrongPassword,
         {"GetPassword 1", "GetPassword 2", "GetPassword 3"}},
    };
    TemporaryFolder temp;
    TextPages(2).UserPassword("secret").Save(temp / "locked.pdf");
    for (const Case& c : cases) {
        Conversion run(temp / "locked.pdf", [&](RecordingHost& host) { host.passwords = c.passwords; });
        EXPECT_EQ(run.host.lastStatus.code, c.code) << c.label;
        EXPECT_EQ(run.host.lastStatus.failure, c.failure) << c.label;
        Calls asked;
        // Keeps only the password questions, since successful runs also record their reports. The
        // number in each call is the attempt, counted from 1.
        for (const std::string& call : run.host.calls)
            if (call.rfind("GetPassword", 0) == 0)
                asked.push_back(call);
        EXPECT_EQ(asked, c.asked) << c.label;
        if (c.code == S_OK) {
            // S_OK alone would not prove that the content was decrypted; finding the second page's
            // text does.
            EXPECT_NE(run.Read("page-1.html").find("Page number 2"), std::string::npos) << c.label;
        }
    }
}

TEST(Conversion, MuPdfsOwnMessagesGoToTheHost)
{
    TemporaryFolder temp;
    fixtures::WriteDamagedFile(temp / "damaged.pdf");
    // Capturing must begin before the conversion, which runs in the constructor on the next line,
    // and it ends with GetCapturedStderr.
    testing::internal::CaptureStderr();
    Conversion run(temp / "damaged.pdf");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "") << "nothing goes straight to standard error";
    // Without at least one message the loop below would check nothing and the test would pass for
    // the wrong reason.
    ASSERT_FALSE(run.host.messages.empty());
    for (const std::string& message : run.host.messages) {
        // Each message reaches the host as one line, with its severity in front and no line break
        // at the end or within.
        EXPECT_TRUE(message.rfind("warning: ", 0) == 0 || message.rfind("error: ", 0) == 0) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// A page that cannot be read costs that page, not the book: it is written
// empty, so the pages after it keep their numbers, and the success says
// what was lost.
TEST(Conversion, APageThatCannotBeLoadedIsLeftEmptyAndNamedInTheDamage)
{
    TemporaryFolder temp;
    // Pages 1 and 2 come from TextPages, page 3 is the broken one, and "four" and "five" follow
    // it, so good pages stand on both sides of the damage.
    TextPages(2).AddBrokenPage().AddPage().Text(72, 72, "four").AddPage().Text(72, 72, "five").Save(temp / "five.pdf");
    Conversion run(temp / "five.pdf");

    // The broken page is reported as done like the others, so the progress still reaches the page
    // count.
    EXPECT_EQ(run.Reports(), (Calls{"ReportPageCount 5", "ReportProgress 1", "ReportProgress 2", "ReportProgress 3",
                                    "ReportProgress 4", "ReportProgress 5"}));
    EXPECT_EQ(run.host.lastStatus.code, S_OK);
    // Page numbers in the status count from 1, as in the reports.
    EXPECT_EQ(run.host.lastStatus.unreadablePages, std::vector<std::int32_t>{3});
    const std::string pages = run.Read("page-1.html");
    EXPECT_NE(pages.find("Page number 2"), std::string::npos);
    EXPECT_NE(pages.find("five"), std::string::npos) << "the pages after the broken one are there";
    EXPECT_TRUE(run.Has("content.opf"));
}

// A file cut short that MuPDF repairs opens with all its pages, the later
// ones empty: that is damage, not a whole book.
TEST(Conversion, ATruncatedFileNamesThePagesItLost)
{
    TemporaryFolder temp;
    // The last argument is the share of the file that is kept: three quarters here, all of it in
    // the second half of the test.
    fixtures::WriteTruncatedPdf(temp / "cut.pdf", 40, 0.75);
    Conversion run(temp / "cut.pdf");
    EXPECT_EQ(run.host.lastStatus.code, S_OK);
    const std::vector<std::int32_t>& lost = run.host.lastStatus.unreadablePages;
    // An assert rather than an expectation, because back() on an empty vector is undefined. Which
    // pages are lost is left open except for the last, since that depends on where the cut falls.
    ASSERT_GT(lost.size(), 1u);
    EXPECT_EQ(lost.back(), 40);
    EXPECT_TRUE(std::is_sorted(lost.begin(), lost.end()));
    EXPECT_NE(run.Read("page-1.html").find("Page 1 holds"), std::string::npos);

    // The same 40 pages uncut must report no damage, which shows that the list above comes from
    // the cut and not from the way the fixture is built.
    TemporaryFolder whole;
    fixtures::WriteTruncatedPdf(whole / "whole.pdf", 40, 1.0);
    Conversion intact(whole / "whole.pdf");
    EXPECT_EQ(intact.host.lastStatus.code, S_OK);
    EXPECT_TRUE(intact.host.lastStatus.unreadablePages.empty());
}

TEST(Conversion, FilesWithNothingToReadFailWithoutAnyReportOrFile)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        FailureKind failure;
    };
    // NoPages is for a document that truly has none. The two hand-written files differ: one has a
    // catalog without a page tree, the other a tree whose Count is 0 although Kids lists a page,
    // and both must end as UnreadablePages. XPS content named .pdf fails with CannotOpen, because
    // a known extension settles the reader and the first bytes are not consulted.
    const Case cases[] = {
        {"locked.pdf", [](const std::string& p) { TextPages(1).UserPassword("secret").Save(p); },
         FailureKind::NeedsPassword},
        {"damaged.pdf", [](const std::string& p) { fixtures::WriteDamagedFile(p); }, FailureKind::CannotOpen},
        {"missing.pdf", [](const std::string&) {}, FailureKind::NoSuchFile},
        {"missing", [](const std::string&) {}, FailureKind::NoSuchFile},
        {"really-xps.pdf", [](const std::string& p) { fixtures::WriteXps(p); }, FailureKind::CannotOpen},
        {"no-pages.pdf", [](const std::string& p) { PdfBuilder().Save(p); }, FailureKind::NoPages},
        {"no-page-tree.pdf",
         [](const std::string& p) {
             WriteText(p, "%PDF-1.4\n1 0 obj\n<</Type/Catalog>>\nendobj\ntrailer\n<</Root 1 0 R>>\n%%EOF\n");
         },
         FailureKind::UnreadablePages},
        {"uncounted-pages.pdf",
         [](const std::string& p) {
             WriteText(p, "%PDF-1.4\n1 0 obj\n<</Type/Catalog/Pages 2 0 R>>\nendobj\n"
                          "2 0 obj\n<</Type/Pages/Count 0/Kids[3 0 R]>>\nendobj\n"
                          "3 0 obj\n<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>\nendobj\n"
                          "trailer\n<</Root 1 0 R>>\n%%EOF\n");
         },
         FailureKind::UnreadablePages},
        {"notes.txt", [](const std::string& p) { std::ofstream(p) << "Shopping list: milk, bread\n"; },
         FailureKind::NotADocument},
    };
    for (const Case& c : cases) {
        TemporaryFolder temp;
        c.write(temp / c.name);
        Conversion run(temp / c.name);
        // Not even the page count may be reported, so the host never sees a document begin that
        // cannot be read.
        EXPECT_EQ(run.Reports(), Calls{}) << c.name;
        EXPECT_EQ(run.host.lastStatus.code, E_FAIL) << c.name;
        EXPECT_EQ(run.host.lastStatus.failure, c.failure) << c.name;
        EXPECT_EQ(run.Files(), std::vector<std::string>{}) << c.name;
    }
}

// Blank pages (or drawings only) leave nothing for a book: the document
// fails with the reason instead of giving an empty book.
TEST(Conversion, ADocumentWithoutTextOrPicturesFails)
{
    TemporaryFolder temp;
    // These pages load without trouble, so the reason is neither NoPages nor UnreadablePages but
    // that nothing was found on them.
    PdfBuilder().AddPage().AddPage().AddPage().Save(temp / "blank.pdf");
    Conversion run(temp / "blank.pdf");
    EXPECT_EQ(run.host.lastStatus.code, E_FAIL);
    EXPECT_EQ(run.host.lastStatus.failure, FailureKind::NothingToConvert);
}

TEST(Conversion, AComicPageWithADamagedPictureCostsOnlyThatPage)
{
    TemporaryFolder temp;
    fixtures::ImageSpec damaged;
    damaged.undecodable = true;
    // A good picture, a damaged one and a good one, each a page of the comic.
    fixtures::WriteCbz(temp / "comic.cbz", {fixtures::ImageSpec{}, damaged, fixtures::ImageSpec{}});
    Conversion run(temp / "comic.cbz");

    EXPECT_EQ(run.host.lastStatus.code, S_OK);
    EXPECT_EQ(run.host.lastStatus.unreadablePages, std::vector<std::int32_t>{2});
    EXPECT_TRUE(run.Has("image-1.png"));
    // Picture files are numbered as they are written, not by page: page 2 gives no file, so page
    // 3's picture becomes image-2.png.
    EXPECT_TRUE(run.Has("image-2.png")) << "the page after the damaged one";
    EXPECT_TRUE(run.Has("content.opf"));

    TemporaryFolder allBad;
    // With every page lost there is no book left to save, and damage that was only noted above
    // becomes the reason for the failure.
    fixtures::WriteCbz(allBad / "bad.cbz", {damaged, damaged});
    Conversion none(allBad / "bad.cbz");
    EXPECT_EQ(none.host.lastStatus.code, E_FAIL);
    EXPECT_EQ(none.host.lastStatus.failure, FailureKind::UnreadablePages);
}

// A few hundred bytes of PNG declaring 20000 x 20000 pixels: decoded, it
// would take 1.6 GB, for the page and once more for the cover.
TEST(Conversion, APictureDeclaringTooManyPixelsIsNotDecoded)
{
    TemporaryFolder temp;
    // The second picture declares 60 x 40 pixels and is accepted, so the first is refused for its
    // size and not for the way PngDeclaring builds it.
    fixtures::WriteCbzFiles(temp / "bomb.cbz", {{"page-1.png", fixtures::PngDeclaring(20000, 20000)},
                                                {"page-2.png", fixtures::PngDeclaring(60, 40)}});
    // The cover option is on so that the oversized first page is also met on the way to the cover,
    // not just among the pages.
    Conversion run(temp / "bomb.cbz", [](RecordingHost& host) { host.options.CoverFromFirstPage = 1; });
    EXPECT_EQ(run.host.lastStatus.code, S_OK);
    EXPECT_EQ(run.host.lastStatus.unreadablePages, std::vector<std::int32_t>{1});
    EXPECT_TRUE(run.Has("image-1.png")) << "the second page's picture";
    EXPECT_FALSE(run.Has("image-2.png"));
}

TEST(Conversion, APictureThatCannotBeLoadedIsSkippedAndTheRestOfThePageKept)
{
    TemporaryFolder temp;
    PdfBuilder builder;
    fixtures::ImageSpec damaged;
    damaged.undecodable = true;
    // One good image object is drawn twice and the broken one once between them. The two drawings
    // of the good one give two files, hence image-1.png and image-2.png below.
    const int good = builder.AddImage({});
    const int broken = builder.AddImage(damaged);
    builder.AddPage().Text(72, 72, "fine");
    // Text and a picture follow the broken one, so a page abandoned at that point would lose
    // "after the broken one" and the second file.
    builder.AddPage()
        .Text(72, 72, "before the pictures")
        .DrawImage(good, {100, 100, 200, 200})
        .DrawImage(broken, {100, 300, 200, 400})
        .Text(72, 450, "after the broken one")
        .DrawImage(good, {100, 500, 200, 600})
        .Save(temp / "two.pdf");
    Conversion run(temp / "two.pdf");

    EXPECT_EQ(run.Reports(), (Calls{"ReportPageCount 2", "ReportProgress 1", "ReportProgress 2"}));
    EXPECT_EQ(run.host.lastStatus.code, S_OK) << run.host.lastStatus.detail;
    const std::string pages = run.Read("page-1.html");
    EXPECT_NE(pages.find("before the pictures"), std::string::npos);
    EXPECT_NE(pages.find("after the broken one"), std::string::npos) << "the page goes on after the picture";
    std::vector<std::string> pictures;
    for (const std::string& name : run.Files())
        if (name.rfind("image-", 0) == 0)
            pictures.push_back(name);
    EXPECT_EQ(pictures, (std::vector<std::string>{"image-1.png", "image-2.png"})) << "no file for the broken one";
    // Counts the image tags as well as the files, since a tag left behind for the broken picture
    // would point at nothing.
    std::size_t listed = 0;
    for (auto at = pages.find("<img"); at != std::string::npos; at = pages.find("<img", at + 1))
        ++listed;
    EXPECT_EQ(listed, 2u) << "no record for the broken one";
    EXPECT_TRUE(run.Has("content.opf"));
}

TEST(Conversion, AStopEndsTheDocumentBetweenPages)
{
    TemporaryFolder temp;
    TextPages(5).Save(temp / "five.pdf");
    // The host asks for the stop once two pages are done, so page 3 must not be reported.
    Conversion run(temp / "five.pdf", [](RecordingHost& host) { host.stopAfterPages = 2; });

    EXPECT_EQ(run.Reports(), (Calls{"ReportPageCount 5", "ReportProgress 1", "ReportProgress 2"}));
    // A stop ends with E_ABORT and not E_FAIL, which lets the host tell it from a document that
    // failed.
    EXPECT_EQ(run.host.lastStatus.code, E_ABORT);
    EXPECT_EQ(run.host.lastStatus.failure, FailureKind::Stopped);
    EXPECT_FALSE(run.Has("content.opf"));
}

// A stop requested while MuPDF is deep inside one slow page ends it there,
// through MuPDF's abort flag, instead of after the page: the page is never
// reported done. The engine looks for a stop every 20 ms; the bound here
// leaves room for a busy machine.
TEST(Conversion, AStopEndsTheDocumentInsideASlowPage)
{
    TemporaryFolder temp;
    WriteSlowPage(temp / "slow.pdf", 800000);
    // These three are declared before run because the lambda passed to its constructor fills them
    // in, and the thread goes on using them while the conversion is under way.
    RecordingHost* host = nullptr;
    std::chrono::steady_clock::time_point stopped;
    std::jthread stopper;
    // The thread has to start inside prepare: the constructor does not return until the conversion
    // has ended, so a stop requested after it would come too late.
    Conversion run(temp / "slow.pdf", [&](RecordingHost& prepared) {
        host = &prepared;
        stopper = std::jthread([&] {
            // The delay must end after the page count is reported and before the page is finished,
            // or the expected reports below would not match. A faster renderer would call for more
            // strokes, not for a looser check.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Taken before the flag is set, so the time measured covers the whole reaction to the
            // stop.
            stopped = std::chrono::steady_clock::now();
            host->stopNow = true;
        });
    });
    const auto ended = std::chrono::steady_clock::now();
    // Joining first makes the thread's write to stopped visible here; reading it earlier would be
    // a data race.
    stopper.join();

    EXPECT_EQ(run.Reports(), (Calls{"ReportPageCount 1"}));
    EXPECT_EQ(run.host.lastStatus.code, E_ABORT);
    EXPECT_EQ(run.host.lastStatus.failure, FailureKind::Stopped);
    EXPECT_LT(ended - stopped, std::chrono::seconds(2));
}

TEST(Conversion, AWriteFailureIsReportedWithTheGeneratorsReason)
{
    TemporaryFolder temp;
    TextPages(1).Save(temp / "one.pdf");
    // Without the output folder the first file cannot be created, which gives a write failure
    // without touching disk space or permissions.
    Conversion run(temp / "one.pdf", [](RecordingHost& host) { host.createFolder = false; });

    EXPECT_EQ(run.host.lastStatus.code, E_FAIL);
    EXPECT_EQ(run.host.lastStatus.failure, FailureKind::WriteFailed);
    // Only the start of the reason is compared, because the rest varies with the temporary folder.
    EXPECT_EQ(run.host.lastStatus.detail.rfind("cannot write ", 0), 0u) << run.host.lastStatus.detail;
}

TEST(Conversion, IgnoreImagesWritesNoPictureButKeepsTheText)
{
    TemporaryFolder temp;
    PdfBuilder builder;
    const int image = builder.AddImage({});
    builder.AddPage().Text(72, 72, "Caption").DrawImage(image, {100, 100, 300, 250}).Save(temp / "picture.pdf");

    // Both runs read the same source into separate folders. The first proves that the picture
    // would be written, so its absence from the second is the option's doing.
    Conversion withPictures(temp / "picture.pdf");
    Conversion without(temp / "picture.pdf", [](RecordingHost& host) { host.options.IgnoreImages = 1; });

    EXPECT_TRUE(withPictures.Has("image-1.png"));
    EXPECT_FALSE(without.Has("image-1.png"));
    EXPECT_EQ(without.host.lastStatus.code, S_OK);
    EXPECT_NE(without.Read("page-1.html").find("Caption"), std::string::npos);
    EXPECT_EQ(without.Read("page-1.html").find("<img"), std::string::npos);
}

TEST(Conversion, TheSameFileTwiceStartsItsStylesAgain)
{
    TemporaryFolder temp;
    PdfBuilder builder;
    // Two differently coloured texts, so the style sheet has more than one style whose numbering
    // could carry over from one run to the next.
    builder.AddPage().Text(72, 72, "plain").Text(72, 100, "red", {"Helvetica", 12, fixtures::Color::Rgb(1, 0, 0)});
    builder.Save(temp / "styles.pdf");
    Conversion first(temp / "styles.pdf");
    Conversion second(temp / "styles.pdf");

    // Read gives an empty string for a missing file, so without this check two missing style
    // sheets would compare equal.
    ASSERT_TRUE(first.Has("styles.css"));
    EXPECT_EQ(first.Read("styles.css"), second.Read("styles.css"));
}

TEST(Conversion, LongPathsAreNeverCut)
{
    TemporaryFolder temp;
    std::filesystem::path deep = temp.Path();
    // Six folders of 60 characters and their separators add 366 to the path, past the 300 asserted
    // below, while each single name stays well within the usual limit of 255.
    for (int i = 0; i < 6; ++i)
        deep /= std::string(60, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    const std::string source = (deep / "long.pdf").string();
    ASSERT_GT(source.size(), 300u);
    TextPages(1).Save(source);

    // The output goes under the deep folder as well, so the paths being written are as long as the
    // one being read.
    Conversion run(source, [&](RecordingHost& host) { host.oebps = deep / "OEBPS"; });

    EXPECT_EQ(run.host.lastStatus.code, S_OK) << run.host.lastStatus.detail;
    EXPECT_TRUE(std::filesystem::exists(deep / "OEBPS" / "content.opf"));
}

TEST(CaptureArea, RoundsThePageBoundsToWholeUnitsWithATolerance)
{
    struct Case {
        fz_rect bounds;
        fz_irect area;
    };
    // Bounds grow outwards to whole units, except that a tiny excess is ignored: 612.0009 stays
    // 612, while 200.01 becomes 201. The lower edge is rounded down and not towards zero, so -10.2
    // gives -11.
    const Case cases[] = {
        {{0.0004f, 0, 612.0009f, 792}, {0, 0, 612, 792}},
        {{0.5f, 0.5f, 611.5f, 791.5f}, {0, 0, 612, 792}},
        {{-10.2f, 3, 100, 200.01f}, {-11, 3, 100, 201}},
    };
    for (const Case& c : cases) {
        const fz_irect area = CaptureArea(c.bounds);
        EXPECT_EQ(area.x0, c.area.x0);
        EXPECT_EQ(area.y0, c.area.y0);
        EXPECT_EQ(area.x1, c.area.x1);
        EXPECT_EQ(area.y1, c.area.y1);
    }
}

// One file name with the reader its extension should give and the kind of content to write under
// it. When byExtension is null, content is also the answer expected from the first bytes.
struct ReaderCase {
    const char* name;
    const char* byExtension; // ReaderFor's answer; null when the extension names none
    const char* content;     // what the file holds: ".pdf", ".xps" or ".cbz"
};

class Readers : public testing::TestWithParam<ReaderCase>
{
};

TEST_P(Readers, AreChosenByTheExtensionIgnoringCaseElseByTheFirstBytes)
{
    const ReaderCase& c = GetParam();
    // The dots in the folder name are there for names such as "no-dot": only the last part of the
    // path may supply an extension.
    const char* byExtension = ReaderFor(std::string("/some/folder.with.dots/") + c.name);
    // Null is turned into "(none)" on both sides, so a mismatch prints something readable.
    EXPECT_STREQ(byExtension ? byExtension : "(none)", c.byExtension ? c.byExtension : "(none)");

    TemporaryFolder temp;
    const std::string path = temp / c.name;
    const std::string content = c.content;
    // Every kind of content gets two pages, because the reports checked at the end are the same
    // for all cases.
    if (content == ".xps")
        fixtures::WriteXps(path, {2, "Hello"});
    else if (content == ".cbz")
        fixtures::WriteCbz(path, 2);
    else
        TextPages(2).Save(path);
    // The first bytes matter only when the extension names no reader, so the recogniser is tested
    // for those cases alone. The conversion below then takes the same choice through the whole
    // engine.
    if (!c.byExtension) {
        Context ctx = NewContext();
        const char* recognised = RecogniseReader(ctx.get(), path);
        EXPECT_STREQ(recognised ? recognised : "(none)", c.content);
    }
    Conversion run(path);
    EXPECT_EQ(run.host.lastStatus.code, S_OK) << run.host.lastStatus.detail;
    EXPECT_EQ(run.Reports(), (Calls{"ReportPageCount 2", "ReportProgress 1", "ReportProgress 2"}));
}

INSTANTIATE_TEST_SUITE_P(Extensions, Readers,
                         testing::Values(ReaderCase{"doc.xps", ".xps", ".xps"}, ReaderCase{"DOC.XPS", ".xps", ".xps"},
                                         ReaderCase{"doc.oxps", ".xps", ".xps"}, ReaderCase{"doc.rels", ".xps", ".xps"},
                                         ReaderCase{"doc.cbz", ".cbz", ".cbz"}, ReaderCase{"doc.CbZ", ".cbz", ".cbz"},
                                         ReaderCase{"doc.pdf", ".pdf", ".pdf"}, ReaderCase{"no-dot", nullptr, ".pdf"},
                                         ReaderCase{"doc.pdf.bak", nullptr, ".pdf"},
                                         ReaderCase{"slides.download", nullptr, ".xps"},
                                         ReaderCase{"comic", nullptr, ".cbz"}),
                         [](const testing::TestParamInfo<ReaderCase>& info) {
                             // GoogleTest allows only letters, digits and underscores here, and
                             // names must be unique. "doc.pdf.bak" becomes "doc_pdf_bak"; a new
                             // "doc-pdf" would clash with "doc.pdf". Case is kept, so doc.xps and
                             // DOC.XPS stay apart.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
