// SPDX-License-Identifier: AGPL-3.0-or-later
// The OEBPS folder the real engine writes for a real PDF: every page file,
// "toc.ncx" and "content.opf" is well-formed XML, also when the text holds
// markup characters.
#include "engine/PDFParser.h"
#include "oebps/EPubHtmlGenerator.h"
#include "tests/oebps/OebpsTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>
#include <mupdf/fitz.h>

#include <regex>
#include <set>

namespace
{

using namespace oebps_test;
namespace fs = std::filesystem;

// Converts the PDF into folder as the application does; the failure, or
// empty on success.
std::string ConvertWithTheEngine(const std::string& pdf, const fs::path& folder, bool cover = false)
{
    IPDFParser* parser = nullptr;
    if (CreatePDFParser(IID_IPDFParser, reinterpret_cast<void**>(&parser)) != S_OK || !parser)
        return "no engine";
    ConversionOptions options;
    options.NcxKind = 2;
    // The engine writes through the sink this function makes, so the test checks the OEBPS files
    // of the real writer.
    options.MakeSink = MakeOebpsWriter;
    options.CoverFromFirstPage = cover ? 1 : 0;
    ConversionStatus status;
    // The outcome is read from status, which is a local here and therefore still valid after the
    // engine has been released.
    parser->ConvertFile(pdf, folder.string(), options, &status);
    parser->Release();
    return status.code == S_OK ? ""
                               : "failure " + std::to_string(static_cast<int>(status.failure)) + ": " + status.detail;
}

TEST(EngineOutputTest, EveryFileOfAConvertedPdfIsWellFormed)
{
    TemporaryFolder source, out;
    fixtures::PdfBuilder builder;
    // The text holds an ampersand, angle brackets and quotes, and the title and author further
    // down do the same, so page text, package and table of contents each meet characters that XML
    // reserves.
    builder.AddPage().Text(72, 72, "Fish & <chips> \"quoted\"");
    builder.Text(72, 100, "Red text",
                 fixtures::TextOptions{.font = "Times-Bold", .color = fixtures::Color::Rgb(1, 0, 0)});
    builder.DrawImage(builder.AddImage({}), fixtures::Box{72, 200, 272, 350});
    builder.AddPage().Text(72, 72, "Second page", fixtures::TextOptions{.size = 20});
    builder.Info("Fish & Chips", "A <Cook>").Outline("Start", 0).Outline("End", 1);
    const std::string pdf = source / "fish.pdf";
    builder.Save(pdf);

    ASSERT_EQ(ConvertWithTheEngine(pdf, out.Path()), "");

    const std::string page = ReadFile(out / "page-1.html");
    // In element text the ampersand and the angle brackets must be escaped, while plain quotes may
    // stay as they are.
    EXPECT_NE(page.find("Fish &amp; &lt;chips&gt; \"quoted\""), std::string::npos) << page;
    EXPECT_NE(page.find("src=\"image-1.png\""), std::string::npos) << page;
    EXPECT_NE(ReadFile(out / "styles.css").find("font-weight:bold;"), std::string::npos);
    // XmlProblem gives an empty string for well-formed text, so a failure prints the problem
    // itself together with the file's name.
    for (const char* name : {"page-1.html", "toc.ncx", "content.opf"})
        EXPECT_EQ(XmlProblem(ReadFile(out / name)), "") << name;
    EXPECT_NE(ReadFile(out / "content.opf").find("<dc:title>Fish &amp; Chips</dc:title>"), std::string::npos);
    EXPECT_TRUE(fs::exists(out.Path() / "image-1.png"));
}

TEST(EngineOutputTest, ADocumentWithoutATitleIsNamedAfterItsFile)
{
    TemporaryFolder source, out;
    fixtures::PdfBuilder builder;
    builder.AddPage().Text(72, 72, "Untitled");
    // The ampersand in the file name checks that a title taken from the path is escaped like any
    // other, and that the extension is left off.
    const std::string pdf = source / "Sea & Sky.pdf";
    builder.Save(pdf);

    ASSERT_EQ(ConvertWithTheEngine(pdf, out.Path()), "");
    EXPECT_NE(ReadFile(out / "content.opf").find("<dc:title>Sea &amp; Sky</dc:title>"), std::string::npos);
}

// The value of the first match's group 1 in text, or "".
std::string Found(const std::string& text, const std::string& pattern)
{
    // A pattern without a match gives an empty string, so a missing element shows up as a failed
    // comparison rather than as an exception.
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
}

// The language a book gets: the document's own when it names one, else the
// one its text suggests; the identifier follows the document's bytes.
TEST(EngineOutputTest, EachDocumentGetsItsLanguageAndItsOwnIdentifier)
{
    TemporaryFolder source;
    // The name is printed on the page, which keeps the bytes of the documents different even where
    // their language is the same. An empty language leaves the entry out of the PDF altogether.
    const auto pdf = [&](const std::string& name, const std::string& language) {
        fixtures::PdfBuilder builder;
        builder.AddPage().Text(72, 72, "Some text of " + name);
        if (!language.empty())
            builder.Language(language);
        builder.Save(source / name);
        return source / name;
    };
    fixtures::WriteXps(source / "slides.xps");
    fixtures::WriteCbz(source / "comic.cbz", 1);
    // The expected values show how a language is tidied: " fr_CA " loses its spaces and its
    // underscore becomes a hyphen, giving "fr-CA". "English (UK)" is no language tag, so it is
    // ignored and the result is "en", as for the documents that name none.
    const struct {
        std::string document;
        const char* language;
    } cases[] = {
        {pdf("german.pdf", "de-DE"), "de-DE"}, {pdf("canadian.pdf", " fr_CA "), "fr-CA"},
        {pdf("unnamed.pdf", ""), "en"},        {pdf("not-a-tag.pdf", "English (UK)"), "en"},
        {source / "slides.xps", "en"},         {source / "comic.cbz", "en"},
    };
    std::set<std::string> identifiers;
    for (const auto& c : cases) {
        TemporaryFolder out;
        ASSERT_EQ(ConvertWithTheEngine(c.document, out.Path()), "") << c.document;
        const std::string opf = ReadFile(out / "content.opf");
        EXPECT_EQ(Found(opf, "<dc:language>([^<]*)</dc:language>"), c.language) << c.document;
        // The table of contents must state the same language as the package.
        EXPECT_EQ(Found(ReadFile(out / "toc.ncx"), "xml:lang=\"([^\"]*)\""), c.language) << c.document;
        const std::string identifier = Found(opf, "<dc:identifier[^>]*>([^<]*)</dc:identifier>");
        // The fixed 5 and the set 8, 9, a, b are the version and variant digits of a name-based
        // UUID, the kind that can be computed again from the same input.
        EXPECT_TRUE(std::regex_match(identifier, std::regex("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab]"
                                                            "[0-9a-f]{3}-[0-9a-f]{12}")))
            << identifier;
        identifiers.insert(identifier);
        // The same bytes give the same identifier.
        TemporaryFolder again;
        // A second conversion into another folder shows that the identifier does not depend on the
        // output path or on chance.
        ASSERT_EQ(ConvertWithTheEngine(c.document, again.Path()), "");
        EXPECT_EQ(Found(ReadFile(again / "content.opf"), "<dc:identifier[^>]*>([^<]*)</dc:identifier>"), identifier);
    }
    // A set drops duplicates, so its size equals the number of cases just when no two documents
    // share an identifier.
    EXPECT_EQ(identifiers.size(), std::size(cases));
}

// An XPS package names its title, author, language and date in its core
// properties; a package without them has no author and no date.
TEST(EngineOutputTest, AnXpsPackageGivesTheBookItsCoreProperties)
{
    TemporaryFolder source;
    // The title has spaces around it and an escaped ampersand: the spaces must go, and the
    // ampersand must be escaped once in the result, not twice. The creation time is cut to its
    // day, 2021-03-04.
    fixtures::WriteXps(source / "described.xps",
                       {.coreProperties =
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                            "<cp:coreProperties "
                            "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\">"
                            "<dc:title> Quarterly &amp; Yearly </dc:title><dc:creator>Ana \xC3\x89vora</dc:creator>"
                            "<dc:language>pt-PT</dc:language><dcterms:created>2021-03-04T05:06:07Z</dcterms:created>"
                            "</cp:coreProperties>"});
    fixtures::WriteXps(source / "plain.xps");

    TemporaryFolder described;
    ASSERT_EQ(ConvertWithTheEngine(source / "described.xps", described.Path()), "");
    const std::string opf = ReadFile(described / "content.opf");
    EXPECT_EQ(Found(opf, "<dc:title>([^<]*)</dc:title>"), "Quarterly &amp; Yearly");
    EXPECT_EQ(Found(opf, "<dc:creator[^>]*>([^<]*)</dc:creator>"), "Ana \xC3\x89vora");
    EXPECT_EQ(Found(opf, "<dc:language>([^<]*)</dc:language>"), "pt-PT");
    EXPECT_EQ(Found(opf, "<dc:date[^>]*>([^<]*)</dc:date>"), "2021-03-04");

    TemporaryFolder plain;
    ASSERT_EQ(ConvertWithTheEngine(source / "plain.xps", plain.Path()), "");
    const std::string plainOpf = ReadFile(plain / "content.opf");
    // The search is for the opening of the tag without its end, so an empty element or one with
    // attributes would be noticed too.
    EXPECT_EQ(plainOpf.find("<dc:creator"), std::string::npos);
    EXPECT_EQ(plainOpf.find("<dc:date"), std::string::npos);
}

// The size of the JPEG picture at path, as MuPDF reads it.
std::pair<int, int> PictureSize(const std::string& path)
{
    // Uses a context of its own, apart from the engine's. The picture is dropped before the
    // context, and an unreadable file leaves the size at 0 x 0, which matches no expected cover.
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    std::pair<int, int> size{0, 0};
    fz_try(ctx)
    {
        fz_image* image = fz_new_image_from_file(ctx, path.c_str());
        size = {image->w, image->h};
        fz_drop_image(ctx, image);
    }
    fz_catch(ctx)
    {
    }
    fz_drop_context(ctx);
    return size;
}

// The cover is the first page drawn to fit 1264 x 1680: a letter-size page
// is as wide as the screen, a landscape comic page too; without the switch
// there is none.
TEST(EngineOutputTest, TheCoverIsTheFirstPageFittedToTheScreen)
{
    TemporaryFolder source;
    fixtures::PdfBuilder builder;
    builder.AddPage().Text(72, 72, "Title page").AddPage().Text(72, 72, "Second");
    builder.Save(source / "letter.pdf");
    fixtures::WriteCbz(source / "comic.cbz", {fixtures::ImageSpec{1992, 1482}, fixtures::ImageSpec{}});
    // The smaller of the two scales wins. For a letter page of 612 x 792 the width gives 1264 /
    // 612 = 2.065 and the height 1680 / 792 = 2.121, so the width decides and the height becomes
    // about 1635.8, stored as 1636. For the comic, 1482 x 1264 / 1992 is about 940.4, stored as
    // 941.
    const struct {
        std::string document;
        std::pair<int, int> size;
    } cases[] = {
        {source / "letter.pdf", {1264, 1636}},
        {source / "comic.cbz", {1264, 941}},
    };
    for (const auto& c : cases) {
        TemporaryFolder out;
        ASSERT_EQ(ConvertWithTheEngine(c.document, out.Path(), true), "");
        EXPECT_EQ(PictureSize(out / "cover.jpg"), c.size) << c.document;
        const std::string opf = ReadFile(out / "content.opf");
        EXPECT_NE(opf.find("<meta name=\"cover\" content=\"cover\" />"), std::string::npos);
        // Not a page of its own: the pages are the document's.
        EXPECT_EQ(opf.find("cover.jpg\" media-type=\"application/xhtml+xml\""), std::string::npos);

        // The same document without the switch must leave no trace of a cover, neither the picture
        // nor the entry in the package. A new folder keeps the first run's files out of the check.
        TemporaryFolder without;
        ASSERT_EQ(ConvertWithTheEngine(c.document, without.Path(), false), "");
        EXPECT_FALSE(fs::exists(without.Path() / "cover.jpg"));
        EXPECT_EQ(ReadFile(without / "content.opf").find("name=\"cover\""), std::string::npos);
    }
}

} // namespace
