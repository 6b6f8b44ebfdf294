// SPDX-License-Identifier: AGPL-3.0-or-later
// Pages written whole as one picture: scanned pages (a picture over the
// page with invisible text), slide decks and posters, and the setting that
// forces it either way; through the real engine, layout and OEBPS writer.
#include "engine/PDFParser.h"
#include "engine/PageKind.h"
#include "engine/StyleIndex.h"
#include "engine/TextCapture.h"
#include "layout/ReflowSink.h"
#include "oebps/EPubHtmlGenerator.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/oebps/OebpsTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{

namespace fs = std::filesystem;
using fixtures::Box;
using fixtures::Color;
using fixtures::ImageSpec;
using fixtures::PdfBuilder;
using fixtures::TextMode;

// A scanned report: each page one grey picture over the whole page, with
// its words written over it as invisible text, as OCR tools do.
void WriteScan(const std::string& path, int pages)
{
    PdfBuilder builder;
    for (int page = 0; page < pages; ++page) {
        builder.AddPage();
        const int scan = builder.AddImage(ImageSpec{306, 396, Color::Gray(0.85f)});
        builder.DrawImage(scan, Box{0, 0, 612, 792});
        for (int line = 0; line < 20; ++line)
            builder.Text(72, 100 + 30 * line,
                         "Computer program for calculation page " + std::to_string(page) + " line " +
                             std::to_string(line),
                         {.size = 11, .mode = TextMode::Invisible});
    }
    builder.Save(path);
}

// A deck of slides (beamer's 128 x 96 mm): a title at the top in 20 points
// and a few words in 11.
void WriteSlides(const std::string& path, const std::vector<std::string>& titles)
{
    // Only the page size, the type size and the small amount of text mark these pages as slides;
    // there is no picture in the file.
    PdfBuilder builder;
    for (const std::string& title : titles) {
        builder.AddPage(363, 272);
        builder.Text(20, 40, title, {.size = 20});
        builder.Text(30, 110, "First point about " + title, {.size = 11});
        builder.Text(30, 140, "Second point about " + title, {.size = 11});
    }
    builder.Save(path);
}

// An ordinary text document of letter pages.
void WriteReport(const std::string& path)
{
    // Thirty lines a page in 10 points, from 80 down to 660, fill the page as running text does.
    // The file holds no picture, so any picture in the result is a page that was drawn.
    PdfBuilder builder;
    for (int page = 0; page < 2; ++page) {
        builder.AddPage();
        for (int line = 0; line < 30; ++line)
            builder.Text(72, 80 + 20 * line,
                         "An ordinary line of a report that a reader reflows " + std::to_string(line), {.size = 10});
    }
    builder.Save(path);
}

// An A0 poster: 2384 x 3370 units of a few blocks of text.
void WritePoster(const std::string& path)
{
    // The forty lines run from 600 to 2940, so they stay on the page. As in the report, the file
    // holds no picture of its own.
    PdfBuilder builder;
    builder.AddPage(2384, 3370);
    builder.Text(200, 300, "A Poster About Rivers", {.size = 90});
    for (int line = 0; line < 40; ++line)
        builder.Text(200, 600 + 60 * line, "Findings of the study in large print " + std::to_string(line),
                     {.size = 36});
    builder.Save(path);
}

// The defaults stand for an ordinary conversion, and a test names just the fields it changes.
// Designated initialisers must follow the order of declaration, so moving a field here can stop
// such calls from compiling.
struct Options {
    bool keepLines = false;
    std::int32_t pagesAsPictures = PagesAsPicturesAutomatic;
    bool scanText = false;
    bool ignoreImages = false;
};

// Converts the document into folder as the application chains the writers;
// the kind of failure, FailureKind::None on success.
folvara::model::FailureKind Convert(const std::string& pdf, const fs::path& folder, const Options& how)
{
    // Asks the factory for the parser through an out pointer and releases it after the one
    // conversion. The tests create the output folder beforehand, as nothing here does.
    IPDFParser* parser = nullptr;
    if (CreatePDFParser(IID_IPDFParser, reinterpret_cast<void**>(&parser)) != S_OK || !parser)
        return folvara::model::FailureKind::EngineNotAvailable;
    ConversionOptions options;
    options.NcxKind = 2;
    options.KeepLines = how.keepLines ? 1 : 0;
    options.PagesAsPictures = how.pagesAsPictures;
    options.UseScanText = how.scanText ? 1 : 0;
    options.IgnoreImages = how.ignoreImages ? 1 : 0;
    // Called back with the options to write by, and decides from those, since it captures nothing.
    // When lines are kept, the writer itself receives the pages; otherwise a reflowing stage
    // stands before it and owns it.
    options.MakeSink = [](const ConversionOptions& final) -> std::unique_ptr<folvara::model::PageSink> {
        auto writer = std::make_unique<CEPubHtmlGenerator>(final);
        if (final.KeepLines)
            return writer;
        // Taken while the local pointer still holds the writer. Moving a unique_ptr leaves the
        // object where it is, so the reference stays good once the reflowing stage owns the
        // writer.
        folvara::model::FlowSink& flow = writer->FlowInput();
        return std::make_unique<folvara::layout::ReflowSink>(std::move(writer), flow);
    };
    ConversionStatus status;
    const HRESULT result = parser->ConvertFile(pdf, folder.string(), options, &status);
    parser->Release();
    // The status is consulted only when the result is not S_OK; success is always reported as
    // None.
    return result == S_OK ? folvara::model::FailureKind::None : status.failure;
}

// What a converted book holds.
struct Book {
    std::string markup;                 // every page file, in order
    std::vector<std::string> pictures;  // the picture files
    std::vector<std::string> texts;     // paragraphs and headings that hold text, without markup
    std::vector<std::string> navLabels; // the navigation's entries
    int pagePictures = 0;               // pictures with a screen of their own
};

// Gathers the output by file name and then by patterns in the markup, so it depends on how the
// writer spells names and tags. It reads every matching file in the folder, so each conversion
// needs a folder of its own.
Book Read(const fs::path& folder)
{
    Book book;
    // Pages are sorted by the number after "page-", not by name, because as text page-10 would
    // come before page-2 and the markup would be out of order.
    std::vector<std::pair<int, fs::path>> files;
    for (const std::string& name : FileNames(folder)) {
        if (name.rfind("page-", 0) == 0)
            files.emplace_back(std::stoi(name.substr(5)), folder / name);
        if (name.rfind("image-", 0) == 0)
            book.pictures.push_back(name);
    }
    std::sort(files.begin(), files.end());
    for (const auto& [number, path] : files)
        book.markup += oebps_test::ReadFile(path);
    // The back reference makes the closing tag match the opening one, and the lazy middle stops at
    // the first such tag, so neighbouring paragraphs are not run together.
    static const std::regex block("<(p|h[1-3])[^>]*>(.*?)</\\1>");
    static const std::regex tag("<[^>]*>");
    for (auto it = std::sregex_iterator(book.markup.begin(), book.markup.end(), block); it != std::sregex_iterator();
         ++it) {
        const std::string text = std::regex_replace((*it)[2].str(), tag, "");
        // Only p elements are added to the texts. A heading is matched but left out, and so is a
        // paragraph that is empty once its tags are stripped, such as one that holds just a
        // picture.
        if (!text.empty() && (*it)[1].str() == "p")
            book.texts.push_back(text);
    }
    const std::string ncx = oebps_test::ReadFile(folder / "toc.ncx");
    // The labels are kept as written in the file, so an ampersand is still an entity here and
    // expected values must be spelled that way.
    static const std::regex label("<navLabel>\\s*<text>(.*?)</text>");
    for (auto it = std::sregex_iterator(ncx.begin(), ncx.end(), label); it != std::sregex_iterator(); ++it)
        book.navLabels.push_back((*it)[1].str());
    // Matches only an img whose first attribute is exactly this class, so a change in attribute
    // order in the writer would make the count 0.
    static const std::regex pagePicture("<img class=\"pagepic\"");
    book.pagePictures = static_cast<int>(std::distance(
        std::sregex_iterator(book.markup.begin(), book.markup.end(), pagePicture), std::sregex_iterator()));
    return book;
}

// Width, height and whether the PNG or JPEG file is grey.
struct PictureSize {
    int width = 0, height = 0;
    bool grey = false;
};

// Opens the file with a MuPDF context of its own. If reading fails, the size stays 0 by 0 and not
// grey, so the caller's checks fail instead of the program. Grey means that the picture has a
// single colour component. The image is dropped before the context that it needs for this.
PictureSize SizeOf(const fs::path& file)
{
    PictureSize size;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_image* image = nullptr;
    engine::Guarded(ctx, [&] {
        image = fz_new_image_from_file(ctx, file.string().c_str());
        size = {image->w, image->h, image->n == 1};
    });
    fz_drop_image(ctx, image);
    fz_drop_context(ctx);
    return size;
}

TEST(PagePictures, AScanWithInvisibleTextGivesOnePictureAPageAndNoText)
{
    for (const bool keepLines : {false, true}) {
        SCOPED_TRACE(keepLines ? "keep lines" : "reflow");
        TemporaryFolder folder;
        WriteScan(folder / "scan.pdf", 3);
        const fs::path out = folder.Path() / "OEBPS";
        fs::create_directories(out);
        ASSERT_EQ(Convert(folder / "scan.pdf", out, {.keepLines = keepLines}), folvara::model::FailureKind::None);
        const Book book = Read(out);
        EXPECT_EQ(book.pictures.size(), 3u);
        EXPECT_EQ(book.pagePictures, 3) << book.markup;
        // The message is evaluated only when the check fails, and then the list has a first
        // element; on success front() is never called on the empty list.
        EXPECT_TRUE(book.texts.empty()) << book.texts.front();
        EXPECT_EQ(book.markup.find("Computer"), std::string::npos);
        // Drawn to the screen's height, whatever the scan's own pixels, and
        // kept grey.
        const PictureSize size = SizeOf(out / book.pictures.front());
        EXPECT_EQ(size.width, 1264);
        // In whole numbers 1264 * 792 / 612 is 1635, while the exact value is about 1635.76. The
        // tolerance of 1 accepts the height whether it is rounded up or down.
        EXPECT_NEAR(size.height, 1264 * 792 / 612, 1);
        EXPECT_TRUE(size.grey);
    }
}

// Here the setting asks for every page as a picture, a different reason for drawing it than being
// recognised as a scan. The hidden words must still not reach the markup, as they would if one of
// them were taken for a title.
TEST(PagePictures, AScanDrawnBecauseEveryPageIsTakesNoTitleFromItsInvisibleText)
{
    TemporaryFolder folder;
    WriteScan(folder / "scan.pdf", 2);
    const fs::path out = folder.Path() / "OEBPS";
    fs::create_directories(out);
    ASSERT_EQ(Convert(folder / "scan.pdf", out, {.pagesAsPictures = PagesAsPicturesAlways}),
              folvara::model::FailureKind::None);
    const Book book = Read(out);
    EXPECT_EQ(book.pagePictures, 2);
    EXPECT_EQ(book.markup.find("Computer"), std::string::npos) << book.markup;
    EXPECT_TRUE(SizeOf(out / book.pictures.front()).grey);
}

// Without pictures a scan has nothing to show unless its text is wanted.
TEST(PagePictures, AScanWithoutItsPicturesGivesItsTextOnlyWhenAskedFor)
{
    // The same scan is converted twice without pictures. At first nothing is left to write, which
    // is a failure with a kind of its own; with the text asked for, the conversion succeeds.
    TemporaryFolder folder;
    WriteScan(folder / "scan.pdf", 2);
    const fs::path out = folder.Path() / "OEBPS";
    fs::create_directories(out);
    EXPECT_EQ(Convert(folder / "scan.pdf", out, {.ignoreImages = true}), folvara::model::FailureKind::OnlyPictures);
    // A second folder, so that nothing left by the first run can be read as part of this book.
    const fs::path withText = folder.Path() / "with-text";
    fs::create_directories(withText);
    ASSERT_EQ(Convert(folder / "scan.pdf", withText, {.scanText = true, .ignoreImages = true}),
              folvara::model::FailureKind::None);
    const Book book = Read(withText);
    EXPECT_TRUE(book.pictures.empty());
    EXPECT_NE(book.markup.find("page 1 line 12"), std::string::npos);
}

// Asking for the text replaces the page pictures instead of adding to them, so no picture file may
// remain. One line is looked for from each page, to show that the text of both was used.
TEST(PagePictures, TheScansTextReflowsWhenTheUserWantsIt)
{
    TemporaryFolder folder;
    WriteScan(folder / "scan.pdf", 2);
    const fs::path out = folder.Path() / "OEBPS";
    fs::create_directories(out);
    ASSERT_EQ(Convert(folder / "scan.pdf", out, {.scanText = true}), folvara::model::FailureKind::None);
    const Book book = Read(out);
    EXPECT_TRUE(book.pictures.empty());
    ASSERT_FALSE(book.texts.empty());
    for (const char* line : {"page 0 line 5", "page 1 line 12"})
        EXPECT_NE(book.markup.find(line), std::string::npos) << line << book.markup;
}

// A slide deck in either layout: one picture a slide, named by its titles
// in the navigation, unless the deck has an outline, which is the author's.
struct DeckCase {
    const char* name;
    bool keepLines;
    bool outline;
};

class SlideDeck : public testing::TestWithParam<DeckCase>
{
};

TEST_P(SlideDeck, IsOnePictureASlideNamedByItsTitlesOrItsOutline)
{
    TemporaryFolder folder;
    // The ampersand in the second title checks that a title is escaped on its way into the
    // navigation.
    const std::vector<std::string> titles = {"Why Rivers Meet", "The Mill & the Weir", "Questions"};
    PdfBuilder builder;
    for (const std::string& title : titles) {
        builder.AddPage(363, 272);
        builder.Text(20, 40, title, {.size = 20});
        builder.Text(30, 110, "First point about " + title, {.size = 11});
        builder.Text(30, 140, "Second point about " + title, {.size = 11});
    }
    // Two entries for three slides, worded unlike any title, so the labels show at once which
    // source they came from.
    if (GetParam().outline)
        builder.Outline("Rivers", 0).Outline("Mills", 1);
    builder.Save(folder / "deck.pdf");
    const fs::path out = folder.Path() / "OEBPS";
    fs::create_directories(out);
    ASSERT_EQ(Convert(folder / "deck.pdf", out, {.keepLines = GetParam().keepLines}),
              folvara::model::FailureKind::None);
    const Book book = Read(out);
    EXPECT_EQ(book.pictures.size(), 3u);
    EXPECT_EQ(book.pagePictures, 3);
    EXPECT_TRUE(book.texts.empty()) << book.texts.front();
    const std::vector<std::string> titleLabels = {"Why Rivers Meet", "The Mill &amp; the Weir", "Questions"};
    // Without an outline the labels are the titles, one a slide. With one, the reflowing layout
    // must give exactly its two entries, while for kept lines the test asks only that the labels
    // are not the titles.
    if (!GetParam().outline)
        EXPECT_EQ(book.navLabels, titleLabels);
    else if (!GetParam().keepLines)
        EXPECT_EQ(book.navLabels, (std::vector<std::string>{"Rivers", "Mills"}));
    else
        EXPECT_NE(book.navLabels, titleLabels);
    // Landscape stays landscape, as wide as the screen allows.
    const PictureSize size = SizeOf(out / book.pictures.front());
    // A page of 363 by 272 drawn 1264 wide is about 947 high if its shape is kept; the test asks
    // only that it stays wider than high.
    EXPECT_EQ(size.width, 1264);
    EXPECT_GT(size.width, size.height);
}

// The names become part of the test names, where googletest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, SlideDeck,
                         testing::Values(DeckCase{"reflow", false, false}, DeckCase{"keep_lines", true, false},
                                         DeckCase{"reflow_with_outline", false, true},
                                         DeckCase{"keep_lines_with_outline", true, true}),
                         [](const testing::TestParamInfo<DeckCase>& info) { return std::string(info.param.name); });

// One document under one setting. The writer is a plain function pointer, so a document that needs
// more than a path has to be wrapped in a function taking just that.
struct SettingCase {
    const char* name;
    void (*write)(const std::string& path);
    std::int32_t setting;
    bool whole; // every page a picture
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const SettingCase& c, std::ostream* out)
{
    *out << c.name;
}

void WriteThreeSlides(const std::string& path)
{
    WriteSlides(path, {"One", "Two", "Three"});
}

class PagesAsPicturesSetting : public testing::TestWithParam<SettingCase>
{
};

TEST_P(PagesAsPicturesSetting, DecidesWhetherPagesArePictures)
{
    TemporaryFolder folder;
    GetParam().write(folder / "in.pdf");
    const fs::path out = folder.Path() / "OEBPS";
    fs::create_directories(out);
    ASSERT_EQ(Convert(folder / "in.pdf", out, {.pagesAsPictures = GetParam().setting}),
              folvara::model::FailureKind::None);
    const Book book = Read(out);
    if (GetParam().whole) {
        EXPECT_FALSE(book.pictures.empty());
        // As many screens of their own as picture files, so no picture is left in the flow of the
        // text. The count of pages is not fixed here, because the documents differ in length.
        EXPECT_EQ(book.pagePictures, static_cast<int>(book.pictures.size()));
        EXPECT_TRUE(book.texts.empty());
    } else {
        // None of these documents contains a picture, so a single picture file would mean that a
        // page was drawn after all.
        EXPECT_TRUE(book.pictures.empty());
        EXPECT_FALSE(book.texts.empty());
    }
}

// The automatic cases leave the decision to the kind of page: the report reflows, the slides and
// the poster are drawn. The others force the opposite result on the same documents, which shows
// that the setting outweighs that judgement.
INSTANTIATE_TEST_SUITE_P(Documents, PagesAsPicturesSetting,
                         testing::Values(SettingCase{"ReportAutomatic", WriteReport, PagesAsPicturesAutomatic, false},
                                         SettingCase{"ReportAlways", WriteReport, PagesAsPicturesAlways, true},
                                         SettingCase{"SlidesAutomatic", WriteThreeSlides, PagesAsPicturesAutomatic,
                                                     true},
                                         SettingCase{"SlidesNever", WriteThreeSlides, PagesAsPicturesNever, false},
                                         SettingCase{"PosterAutomatic", WritePoster, PagesAsPicturesAutomatic, true},
                                         SettingCase{"PosterNever", WritePoster, PagesAsPicturesNever, false}),
                         [](const testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

// The layout a page is judged to have, from its size and text.
engine::PageLayout LayoutOfFirstPage(const fs::path& pdf)
{
    // Loads page 0 and captures its text without asking for an error message. The sheet must
    // outlive the text, whose spans point at its styles; the judgement is made from the captured
    // text alone, before any of this is destroyed.
    LoadedPage page(pdf, 0);
    TextSheet sheet;
    engine::StyleIndex styles(page.Context(), sheet);
    TextPage text;
    EXPECT_TRUE(engine::CaptureText(page.Context(), page.List(), page.Bounds(), styles, text, nullptr));
    return engine::LayoutOf(text);
}

TEST(PageLayout, TellsSlidesPostersAndDenseSheetsFromPagesToReflow)
{
    TemporaryFolder folder;
    WriteSlides(folder / "slide.pdf", {"Title"});
    WritePoster(folder / "poster.pdf");
    WriteReport(folder / "report.pdf");
    // A landscape letter page of one paragraph in 10 points: a page to read.
    PdfBuilder landscape;
    // One column of twenty lines, from 80 down to 346. The reference card below has the same page
    // size, so the two can be told apart only by their text, not by the shape of the page.
    landscape.AddPage(792, 612);
    for (int line = 0; line < 20; ++line)
        landscape.Text(72, 80 + 14 * line, "A landscape page of running text " + std::to_string(line), {.size = 10});
    landscape.Save(folder / "landscape.pdf");
    // A reference card: three columns of small print side by side.
    PdfBuilder card;
    // Three columns of forty lines in 8 points make 120 short pieces of text, side by side from 60
    // down to 528.
    card.AddPage(792, 612);
    for (const float left : {36.0f, 300.0f, 560.0f})
        for (int line = 0; line < 40; ++line)
            card.Text(left, 60 + 12 * line, "cmd --opt value " + std::to_string(line), {.size = 8});
    card.Save(folder / "card.pdf");

    EXPECT_EQ(LayoutOfFirstPage(folder / "slide.pdf"), engine::PageLayout::Slide);
    EXPECT_EQ(LayoutOfFirstPage(folder / "poster.pdf"), engine::PageLayout::Poster);
    EXPECT_EQ(LayoutOfFirstPage(folder / "report.pdf"), engine::PageLayout::Flowing);
    EXPECT_EQ(LayoutOfFirstPage(folder / "landscape.pdf"), engine::PageLayout::Flowing);
    EXPECT_EQ(LayoutOfFirstPage(folder / "card.pdf"), engine::PageLayout::DenseSheet);
}

// Each of the first three files misses one condition for a scan, and the last meets them all. That
// last one matters: without it, a check that always answered no would pass.
TEST(PageLayout, APictureWithoutTextOrWithVisibleTextIsNoScan)
{
    TemporaryFolder folder;
    PdfBuilder plate; // a full-page picture alone: a comic's page keeps its own pixels
    plate.AddPage();
    plate.DrawImage(plate.AddImage(ImageSpec{100, 100, Color::Gray(0.5f)}), Box{0, 0, 612, 792});
    plate.Save(folder / "plate.pdf");
    // It has invisible text over a full-page picture, as a scan does, but the one visible line is
    // enough to rule it out.
    PdfBuilder captioned; // a full-page picture with a printed caption
    captioned.AddPage();
    captioned.DrawImage(captioned.AddImage(ImageSpec{100, 100, Color::Gray(0.5f)}), Box{0, 0, 612, 792});
    captioned.Text(72, 700, "A printed caption", {.size = 11});
    captioned.Text(72, 720, "and its OCR", {.size = 11, .mode = TextMode::Invisible});
    captioned.Save(folder / "captioned.pdf");
    // The picture covers 396 of the page's 792 units in height. The hidden words lie on it, at
    // 100, so only the uncovered half keeps this page from being a scan.
    PdfBuilder small; // invisible text over a picture of half the page
    small.AddPage();
    small.DrawImage(small.AddImage(ImageSpec{100, 100, Color::Gray(0.5f)}), Box{0, 0, 612, 396});
    small.Text(72, 100, "hidden words", {.size = 11, .mode = TextMode::Invisible});
    small.Save(folder / "small.pdf");
    WriteScan(folder / "scan.pdf", 1);

    // The survey gathers what is drawn on the page, and the decision is then made from that record
    // alone. Each file gets a fresh record, so nothing carries over from the one before, and a
    // survey that fails ends the test, as its record would mean nothing.
    for (const auto& [file, scanned] : {std::pair{"plate.pdf", false}, std::pair{"captioned.pdf", false},
                                        std::pair{"small.pdf", false}, std::pair{"scan.pdf", true}}) {
        LoadedPage page(folder / file, 0);
        engine::PageInk ink;
        ASSERT_TRUE(engine::SurveyPage(page.Context(), page.List(), page.Bounds(), ink, nullptr));
        EXPECT_EQ(engine::IsScannedPage(ink), scanned) << file;
    }
}

} // namespace
