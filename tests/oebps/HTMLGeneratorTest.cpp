// SPDX-License-Identifier: AGPL-3.0-or-later
// The page files: their header and footer bytes, how pages are grouped into
// files of about 100 KB, the pictures, and how write failures are reported.
#include "oebps/EPubHtmlGenerator.h"
#include "tests/oebps/OebpsTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace oebps_test;
namespace fs = std::filesystem;

// Compared byte for byte, including the CR LF line ends, and its size goes into the sums of
// PageFileLimitTest.
const std::string Header =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!DOCTYPE html  PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
    "<head>\r\n"
    "<title></title>\r\n"
    "<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\"/>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>\r\n"
    "</head>\r\n"
    "<body>\r\n";
// These are 18 bytes, which is why the limit for the text before it is 102400 - 18 = 102382.
const std::string Footer = "</body>\r\n</html>\r\n";

// The paragraph that WritePage puts before a page's content, and all that an empty page leaves in
// the file. It takes 28 bytes for a page number of one digit. A page that is a single picture
// carries its anchor inside the picture's div instead.
std::string Anchor(int page)
{
    return "<p><a id=\"page-" + std::to_string(page) + "\"></a></p>\r\n";
}

ConversionOptions OptionsFor(const fs::path& folder, std::int32_t ncxKind = 2)
{
    ConversionOptions options;
    options.OutputFolder = folder.string();
    options.NcxKind = ncxKind;
    options.KeepLines = 1;
    return options;
}

// A page holding one paragraph of n letters in the style; its paragraph is
// n + 33 bytes.
TextPage PageWithLetters(const TextStyle* style, std::size_t n)
{
    // The letter x needs no escaping and takes one byte in UTF-8, so n letters add exactly n
    // bytes. The other 33 are 3 for the opening "p", 17 for the span with a two-character class
    // such as s0, 7 and 4 for the closing tags and 2 for CR LF.
    const std::u32string letters(n, U'x');
    const Rect box{10, 10, 500, 20};
    TextPage page;
    page.blocks.push_back(Block({Line(box, {Span(style, letters, box)})}));
    return page;
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted to compare with a
    // written-out list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HTMLGeneratorTest, ShortPagesShareTheFirstFileBetweenHeaderAndFooter)
{
    TemporaryFolder folder;
    {
        // FinishDocument is not called here; the footer is expected all the same once the
        // generator has gone out of scope.
        CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
        for (int page = 1; page <= 3; ++page)
            generator.WritePage(TextPage{}, {}, page);
    }
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"page-1.html"});
    const std::string file = ReadFile(folder / "page-1.html");
    EXPECT_EQ(file, Header + Anchor(1) + Anchor(2) + Anchor(3) + Footer);
    EXPECT_EQ(XmlProblem(file), "");
}

// Pages 1 to 6 fill the first file to the given size; page 7 then starts a
// new file once the file holds 102382 bytes (102400 less the footer).
class PageFileLimitTest : public ::testing::TestWithParam<std::pair<std::int64_t, const char*>>
{
};

TEST_P(PageFileLimitTest, StartsANewFileAtTheLimit)
{
    // The first value counts the bytes in the file when page 7 arrives, header included and footer
    // not.
    const auto [bytesBeforePage7, fileOfPage7] = GetParam();
    TemporaryFolder folder;
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    const std::size_t paragraph = 33, letters = 17000;
    // Each of the five pages takes 28 + 33 + 17000 = 17061 bytes, 85305 together. That is well
    // below the limit, so none of them starts a file early.
    const std::int64_t firstFive = 5 * (static_cast<std::int64_t>(Anchor(1).size() + paragraph + letters));
    // The sixth page makes up the rest to the byte, about 16,600 letters. A change to the header,
    // the anchor or the paragraph markup shifts this by itself, as long as the 33 stays right.
    const auto sixth = static_cast<std::size_t>(bytesBeforePage7 - static_cast<std::int64_t>(Header.size()) -
                                                firstFive - static_cast<std::int64_t>(Anchor(6).size() + paragraph));
    {
        CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
        for (int page = 1; page <= 5; ++page)
            generator.WritePage(PageWithLetters(style, letters), {}, page);
        generator.WritePage(PageWithLetters(style, sixth), {}, 6);
        generator.WritePage(TextPage{}, {}, 7);
    }
    const std::string first = ReadFile(folder / "page-1.html");
    const std::string holder = ReadFile(folder / fileOfPage7);
    // Page 7 is empty and the last page, so its anchor stands directly before the footer in
    // whichever file holds it.
    EXPECT_NE(holder.find(Anchor(7) + Footer), std::string::npos);
    if (std::string(fileOfPage7) == "page-7.html") {
        // Only here does the first file end with page 6, so its size proves that the sums above
        // hit the intended byte count: 102382 + 18 = 102400.
        EXPECT_EQ(static_cast<std::int64_t>(first.size()), bytesBeforePage7 + static_cast<std::int64_t>(Footer.size()));
        EXPECT_EQ(holder, Header + Anchor(7) + Footer);
    } else {
        EXPECT_FALSE(fs::exists(folder / "page-7.html"));
    }
    EXPECT_EQ(XmlProblem(first), "");
}

// The size is tested before a page is written and does not cap the file. With 102381 bytes page 7
// still goes into the first file, which then ends at 102381 + 28 + 18 = 102427 bytes; one byte
// more and it opens page-7.html.
INSTANTIATE_TEST_SUITE_P(Limit, PageFileLimitTest,
                         ::testing::Values(std::make_pair(std::int64_t{102381}, "page-1.html"),
                                           std::make_pair(std::int64_t{102382}, "page-7.html")));

TEST(HTMLGeneratorTest, AHugePageStaysWholeAndTheNextOneStartsAFile)
{
    TemporaryFolder folder;
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    {
        CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
        // A page is not split, even at almost three times the limit. The check before page 2 then
        // finds the file full, and the new file is named after the first page it holds.
        generator.WritePage(PageWithLetters(style, 300000), {}, 1);
        generator.WritePage(TextPage{}, {}, 2);
    }
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"page-1.html", "page-2.html"}));
    EXPECT_EQ(ReadFile(folder / "page-1.html").size(), Header.size() + Anchor(1).size() + 33 + 300000 + Footer.size());
    EXPECT_EQ(ReadFile(folder / "page-2.html"), Header + Anchor(2) + Footer);
}

TEST(HTMLGeneratorTest, WritesIntoFoldersWithLongPaths)
{
    TemporaryFolder folder;
    fs::path deep = folder.Path();
    // Four names of 80 letters, "a" to "d", with their separators come to 324 characters, while
    // each name alone stays short enough for common file systems.
    for (int i = 0; i < 4; ++i)
        deep /= std::string(80, static_cast<char>('a' + i));
    fs::create_directories(deep);
    // Checks the precondition: with a shorter path the test would prove nothing.
    ASSERT_GT(deep.string().size(), 320u);
    {
        CEPubHtmlGenerator generator(OptionsFor(deep));
        generator.WritePage(TextPage{}, {}, 1);
        generator.WriteStyleSheet(TextSheet{});
        generator.FinishDocument({});
        EXPECT_EQ(generator.WriteError(), "");
    }
    EXPECT_EQ(FilesIn(deep), (std::vector<std::string>{"content.opf", "page-1.html", "styles.css", "toc.ncx"}));
}

TEST(HTMLGeneratorTest, AMissingFolderIsReportedOnce)
{
    TemporaryFolder folder;
    // This folder is only named, never created, so each file the generator tries to write in it
    // fails.
    const fs::path missing = folder.Path() / "missing";
    CEPubHtmlGenerator generator(OptionsFor(missing));
    generator.WritePage(TextPage{}, {}, 1);
    generator.WriteStyleSheet(TextSheet{});
    generator.FinishDocument({});
    // The style sheet and the package files fail too, but only the first failure is kept. The end
    // of the message is the system's own wording for the error.
    EXPECT_EQ(generator.WriteError(),
              "cannot write " + (missing / "page-1.html").string() + ": No such file or directory");
    // The generator must not create the output folder by itself.
    EXPECT_FALSE(fs::exists(missing));
}

// Bytes that stand for a picture; the generator writes them as they are.
const std::vector<unsigned char> SomePng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3};

TEST(HTMLGeneratorTest, SavesPicturesAsNumberedFilesOfTheirBytes)
{
    TemporaryFolder folder;
    CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
    // The calls go through the PageSink interface, while the count is read from the generator
    // itself.
    folvara::model::PageSink& sink = generator;
    EXPECT_EQ(generator.GetImageCount(), 0);
    EXPECT_EQ(sink.picture(SomePng, nullptr), 1);
    // A single byte matches no picture format, and the file is still named .png.
    EXPECT_EQ(sink.picture(std::vector<unsigned char>{7}, nullptr), 2);
    // The generator is still alive here, so a picture file has to be complete as soon as the call
    // returns.
    EXPECT_EQ(ReadFile(folder / "image-1.png"), std::string(SomePng.begin(), SomePng.end()));
    EXPECT_EQ(ReadFile(folder / "image-2.png"), "\x07");
    EXPECT_EQ(sink.writeError(), "");
}

// A page file and a picture that cannot be written (a folder is in the
// way): the generator reports the page file, WriteImage returns false, and
// the package lists neither.
TEST(HTMLGeneratorTest, FilesThatCouldNotBeWrittenAreReportedAndNotListed)
{
    TemporaryFolder folder;
    // A folder that bears the name of the page file makes opening that file fail.
    fs::create_directory(folder.Path() / "page-1.html");
    // The inner folder keeps image-2.png from being empty, so a plain remove could not clear it
    // away either.
    fs::create_directories(folder.Path() / "image-2.png" / "in-the-way");
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    {
        CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
        std::string pictureError;
        EXPECT_TRUE(generator.WriteImage(SomePng, &pictureError));
        // The failed picture keeps its number: the next one becomes image-3.png and the count
        // reaches 3, so numbers given out earlier stay valid.
        EXPECT_FALSE(generator.WriteImage(SomePng, &pictureError));
        EXPECT_EQ(pictureError, "cannot write " + (folder.Path() / "image-2.png").string() + ": Is a directory");
        EXPECT_TRUE(generator.WriteImage(SomePng, &pictureError));
        EXPECT_EQ(generator.GetImageCount(), 3);
        // Page 1 cannot be created; its pages go nowhere until a new file starts.
        generator.WritePage(PageWithLetters(style, 10), {}, 1);
        generator.WriteStyleSheet(sheet);
        generator.FinishDocument({});
        // The picture failed first, but its error went only to the caller of WriteImage;
        // WriteError names the page file.
        EXPECT_EQ(generator.WriteError(),
                  "cannot write " + (folder.Path() / "page-1.html").string() + ": Is a directory");
    }
    const std::string opf = ReadFile(folder / "content.opf");
    EXPECT_EQ(opf.find("page-1"), std::string::npos);
    EXPECT_NE(opf.find("href=\"image-1.png\""), std::string::npos);
    EXPECT_EQ(opf.find("image-2"), std::string::npos);
    EXPECT_NE(opf.find("href=\"image-3.png\""), std::string::npos);
    // The only page file is missing, so the table of contents must not hold an entry that points
    // to it.
    EXPECT_EQ(ReadFile(folder / "toc.ncx").find("navPoint id"), std::string::npos);
    EXPECT_EQ(XmlProblem(opf), "");
}

TextSpan LinkedSpan(const TextStyle* style, std::u32string_view text, folvara::model::LinkTarget target)
{
    TextSpan span = Span(style, text, {10, 10, 100, 20});
    span.link = std::move(target);
    return span;
}

// Sets the page alone; without a height the link leads to the page's anchor.
folvara::model::LinkTarget ToPage(std::int32_t page)
{
    folvara::model::LinkTarget target;
    target.page = page;
    return target;
}

// Sets the address alone and leaves the page at its default, which marks a link that leaves the
// book.
folvara::model::LinkTarget ToAddress(std::string uri)
{
    folvara::model::LinkTarget target;
    target.uri = std::move(uri);
    return target;
}

// A link to a later page leads into the file that holds it, though that file
// did not exist when the link was written; one to a page of the same file
// stays a fragment. Web addresses stay links; a script address keeps only
// its text.
TEST(HTMLGeneratorTest, LinksLeadToTheFileHoldingTheirPage)
{
    TemporaryFolder folder;
    // This style belongs to no sheet, and its spans are still expected with the class s0.
    TextStyle style;
    const Rect box{10, 10, 500, 20};
    {
        CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
        TextPage first;
        first.blocks.push_back(Block({Line(
            box, {Span(&style, U"see ", box), LinkedSpan(&style, U"page five", ToPage(5)), Span(&style, U" or ", box),
                  LinkedSpan(&style, U"site", ToAddress("https://example.com/?a=1&b=2")), Span(&style, U" ", box),
                  LinkedSpan(&style, U"run", ToAddress("javascript:alert(1)"))})}));
        generator.WritePage(first, {}, 1);
        // Fills the first file: page 3 starts the second.
        generator.WritePage(PageWithLetters(&style, CHTMLGenerator::PageFileSizeLimit), {}, 2);
        // This page opens page-3.html, and pages 4 and 5 follow it there. So the link to page 5
        // needs the file name of page 3, and the link from page 4 back to page 3 needs none.
        generator.WritePage(PageWithLetters(&style, 10), {}, 3);
        TextPage back;
        back.blocks.push_back(Block({Line(box, {LinkedSpan(&style, U"back", ToPage(3))})}));
        generator.WritePage(back, {}, 4);
        generator.WritePage(PageWithLetters(&style, 10), {}, 5);
        generator.WriteStyleSheet(TextSheet{});
        generator.FinishDocument({});
        ASSERT_EQ(generator.WriteError(), "");
    }
    ASSERT_EQ(FilesIn(folder.Path()),
              (std::vector<std::string>{"content.opf", "page-1.html", "page-3.html", "styles.css", "toc.ncx"}));
    // The six spans share one style and come out as one span with the links inside it. The "&" in
    // the address is escaped, and the word "run" stays as plain text without a link.
    EXPECT_EQ(PageBody(ReadFile(folder / "page-1.html"), 1),
              "<p><span class=\"s0\">see <a href=\"page-3.html#page-5\">page five</a> or "
              "<a href=\"https://example.com/?a=1&amp;b=2\">site</a> run</span></p>\r\n");
    const std::string second = ReadFile(folder / "page-3.html");
    EXPECT_NE(second.find("<a id=\"page-5\"></a>"), std::string::npos);
    EXPECT_NE(second.find("<a href=\"#page-3\">back</a>"), std::string::npos);
    EXPECT_EQ(XmlProblem(ReadFile(folder / "page-1.html")), "");
}

// A page that is one picture and no text gets a screen of its own.
TEST(HTMLGeneratorTest, APageThatIsOnePictureFillsAScreen)
{
    TemporaryFolder folder;
    {
        CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
        // No picture was saved under number 1; the page refers to it by number only and the markup
        // is the same.
        generator.WritePage(TextPage{}, {PageImage{{0, 0, 600, 800}, 1}}, 1);
        generator.WriteStyleSheet(TextSheet{});
        generator.FinishDocument({});
    }
    EXPECT_EQ(ReadFile(folder / "page-1.html"),
              Header +
                  "<div class=\"pagepic\"><a id=\"page-1\"></a><img class=\"pagepic\" alt=\"\" src=\"image-1.png\" />"
                  "</div>\r\n" +
                  Footer);
}

} // namespace
