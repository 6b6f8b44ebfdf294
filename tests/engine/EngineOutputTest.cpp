// The OEBPS folder the real engine writes for a real PDF: every page file,
// "toc.ncx" and "content.opf" is well-formed XML, also when the text holds
// markup characters.
#include "engine/PDFParser.h"
#include "oebps/EPubHtmlGenerator.h"
#include "tests/oebps/OebpsTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace
{

using namespace oebps_test;
namespace fs = std::filesystem;

// Converts the PDF into folder as the application does; the failure reason,
// or empty on success.
std::string ConvertWithTheEngine(const std::string& pdf, const fs::path& folder)
{
    IPDFParser* parser = nullptr;
    if (CreatePDFParser(IID_IPDFParser, reinterpret_cast<void**>(&parser)) != S_OK || !parser)
        return "no engine";
    ConversionOptions options;
    options.NcxKind = 2;
    options.MakeSink = MakeOebpsWriter;
    std::string reason;
    const HRESULT status = parser->ConvertFile(pdf, folder.string(), options, &reason);
    parser->Release();
    return status == S_OK ? "" : reason;
}

TEST(EngineOutputTest, EveryFileOfAConvertedPdfIsWellFormed)
{
    TemporaryFolder source, out;
    fixtures::PdfBuilder builder;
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
    EXPECT_NE(page.find("Fish &amp; &lt;chips&gt; \"quoted\""), std::string::npos) << page;
    EXPECT_NE(page.find("src=\"image-1.png\""), std::string::npos) << page;
    EXPECT_NE(ReadFile(out / "styles.css").find("font-weight:bold;"), std::string::npos);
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
    const std::string pdf = source / "Sea & Sky.pdf";
    builder.Save(pdf);

    ASSERT_EQ(ConvertWithTheEngine(pdf, out.Path()), "");
    EXPECT_NE(ReadFile(out / "content.opf").find("<dc:title>Sea &amp; Sky</dc:title>"), std::string::npos);
}

} // namespace
