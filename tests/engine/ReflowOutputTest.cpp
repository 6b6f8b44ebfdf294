// SPDX-License-Identifier: AGPL-3.0-or-later
// What the engine and the reflow layout make of small documents that each
// show one rule (a title over two columns, a hyphen at a line's end, a
// paragraph over a page break, a running header, an Arabic line, a change of
// style inside a word): the book's paragraphs read as the document's text.
#include "engine/PDFParser.h"
#include "layout/ReflowSink.h"
#include "oebps/EPubHtmlGenerator.h"
#include "tests/oebps/OebpsTestSupport.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace
{

using namespace oebps_test;
namespace fs = std::filesystem;

// Converts the PDF into folder; the failure, or empty on success.
std::string Convert(const std::string& pdf, const fs::path& folder, bool keepLines)
{
    IPDFParser* parser = nullptr;
    if (CreatePDFParser(IID_IPDFParser, reinterpret_cast<void**>(&parser)) != S_OK || !parser)
        return "no engine";
    ConversionOptions options;
    options.NcxKind = 2;
    options.KeepLines = keepLines ? 1 : 0;
    // As the application chains them: the layout in front of the writer.
    options.MakeSink = [](const ConversionOptions& final) -> std::unique_ptr<folvara::model::PageSink> {
        auto writer = std::make_unique<CEPubHtmlGenerator>(final);
        if (final.KeepLines)
            return writer;
        folvara::model::FlowSink& flow = writer->FlowInput();
        return std::make_unique<folvara::layout::ReflowSink>(std::move(writer), flow);
    };
    ConversionStatus status;
    parser->ConvertFile(pdf, folder.string(), options, &status);
    parser->Release();
    return status.code == S_OK ? ""
                               : "failure " + std::to_string(static_cast<int>(status.failure)) + ": " + status.detail;
}

// The bodies of the page files in the order of their first pages.
std::string Book(const fs::path& folder)
{
    std::vector<std::pair<int, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("page-", 0) == 0)
            files.emplace_back(std::stoi(name.substr(5)), entry.path());
    }
    std::sort(files.begin(), files.end());
    std::string book;
    for (const auto& [number, path] : files)
        book += ReadFile(path);
    return book;
}

// The text of each paragraph and heading, without markup.
std::vector<std::string> Blocks(const std::string& book)
{
    std::vector<std::string> blocks;
    static const std::regex block("<(p|h[1-3])[^>]*>(.*?)</\\1>");
    static const std::regex tag("<[^>]*>");
    for (auto it = std::sregex_iterator(book.begin(), book.end(), block); it != std::sregex_iterator(); ++it) {
        std::string text = std::regex_replace((*it)[2].str(), tag, "");
        text = std::regex_replace(text, std::regex("&nbsp;"), " ");
        if (!text.empty())
            blocks.push_back(text);
    }
    return blocks;
}

std::vector<std::string> Paragraphs(const std::string& text)
{
    std::vector<std::string> paragraphs;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find("\n\n", start), text.size());
        paragraphs.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return paragraphs;
}

struct Fixture {
    const char* name;
    std::string (*write)(const std::string& path);
    const char* markup; // a piece of the book's markup that shows the rule
};

std::ostream& operator<<(std::ostream& out, const Fixture& fixture)
{
    return out << fixture.name;
}

class ReflowFixture : public testing::TestWithParam<Fixture>
{
};

TEST_P(ReflowFixture, ReadsAsTheDocumentsText)
{
    TemporaryFolder folder;
    const std::string pdf = (folder.Path() / "in.pdf").string();
    const std::string text = GetParam().write(pdf);
    const fs::path out = folder.Path() / "OEBPS";
    fs::create_directories(out);
    ASSERT_EQ(Convert(pdf, out, false), "");
    const std::string book = Book(out);
    EXPECT_EQ(Blocks(book), Paragraphs(text)) << book;
    EXPECT_NE(book.find(GetParam().markup), std::string::npos) << book;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ReflowFixture,
    testing::Values(Fixture{"TwoColumnsWithTitle", fixtures::reflow::WriteTwoColumnsWithTitle,
                            "<h1 id=\"heading-1\" style=\"text-align:center\"><a id=\"page-1\"></a>"},
                    Fixture{"HyphenAtLineEnd", fixtures::reflow::WriteHyphenAtLineEnd, "manipulation"},
                    Fixture{"CompoundAtLineEnd", fixtures::reflow::WriteCompoundAtLineEnd, "well-known to"},
                    Fixture{"ParagraphOverPageBreak", fixtures::reflow::WriteParagraphOverPageBreak,
                            "</span><a id=\"page-2\"></a><span"},
                    Fixture{"RunningHeaderAndPageNumber", fixtures::reflow::WriteRunningHeaderAndPageNumber,
                            "<p><a id=\"page-3\"></a>"},
                    Fixture{"ArabicLine", fixtures::reflow::WriteArabicLine, "<p dir=\"rtl\">"},
                    Fixture{"StyleChangeInsideWord", fixtures::reflow::WriteStyleChangeInsideWord,
                            "H</span><span class="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeepLinesLayout, AddsNoBlankWhereTheStyleChangesInsideALine)
{
    TemporaryFolder folder;
    const std::string pdf = (folder.Path() / "in.pdf").string();
    fixtures::reflow::WriteStyleChangeInsideWord(pdf);
    const fs::path out = folder.Path() / "OEBPS";
    fs::create_directories(out);
    ASSERT_EQ(Convert(pdf, out, true), "");
    const std::string book = Book(out);
    EXPECT_EQ(Blocks(book), (std::vector<std::string>{"Water is H2O, and a bold, word."})) << book;
    // The line writer still starts each page with its anchor paragraph.
    EXPECT_NE(book.find("<p><a id=\"page-1\"></a></p>"), std::string::npos);
}

} // namespace
