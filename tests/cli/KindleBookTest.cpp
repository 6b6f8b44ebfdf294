// SPDX-License-Identifier: AGPL-3.0-or-later
// What a Kindle owner gets from folvara-cli: the cover, the document's own
// metadata and links in both parts of a MOBI book, and an EPUB that a
// reading system can open.
#include "tests/support/DocumentFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <mobi.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Page 1 links "See chapter five" to page 5, "To the rivers" to the place a
// little above the heading "Three Rivers" halfway down page 3, and "Visit
// the site" to a web address; every page names itself. The outline names
// page 1 and the heading.
void WriteLinkedManual(const QString& path)
{
    fixtures::PdfBuilder builder;
    builder.Info("Linked Manual", "Ann Author").Language("de-DE");
    builder.AddPage().Text(72, 100, "Contents").Text(72, 150, "See chapter five");
    builder.Link({70, 135, 220, 156}, 4).Text(72, 200, "Visit the site");
    builder.WebLink({70, 185, 220, 206}, "https://example.com/a?b=1&c=2");
    builder.Text(72, 250, "To the rivers").Link({70, 235, 220, 256}, 2, 270);
    // Each page's text its own, so that the reflow does not take it for a
    // running header.
    for (const char* number : {"two", "three", "four", "five", "six"}) {
        builder.AddPage().Text(72, 100, std::string("Chapter ") + number + " begins here");
        if (std::string(number) == "three")
            builder.Text(72, 300, "Three Rivers", {.size = 24}).Text(72, 350, "The rivers meet below the mill");
    }
    builder.Outline("Contents", 0).Outline("Three Rivers", 2);
    builder.Save(path.toStdString());
}

struct MobiPart {
    std::string author;
    std::string language;
    std::string text; // the part's markup as stored (MOBI 6) or as libmobi rebuilds it (KF8)
};

MobiPart ReadPart(const std::string& path, bool kf8)
{
    MobiPart part;
    const std::unique_ptr<MOBIData, decltype(&mobi_free)> data(mobi_init(), mobi_free);
    data->use_kf8 = kf8;
    if (mobi_load_filename(data.get(), path.c_str()) != MOBI_SUCCESS)
        return part;
    const auto take = [](char* value) {
        std::string text = value ? value : "";
        free(value);
        return text;
    };
    part.author = take(mobi_meta_get_author(data.get()));
    part.language = take(mobi_meta_get_language(data.get()));
    if (kf8) {
        const std::unique_ptr<MOBIRawml, decltype(&mobi_free_rawml)> rawml(mobi_init_rawml(data.get()),
                                                                           mobi_free_rawml);
        if (rawml && mobi_parse_rawml(rawml.get(), data.get()) == MOBI_SUCCESS)
            for (const MOBIPart* markup = rawml->markup; markup; markup = markup->next)
                part.text.append(reinterpret_cast<const char*>(markup->data), markup->size);
    } else {
        size_t size = mobi_get_text_maxsize(data.get()) + 1;
        std::string text(size, '\0');
        if (mobi_get_rawml(data.get(), text.data(), &size) == MOBI_SUCCESS)
            part.text = text.substr(0, size);
    }
    return part;
}

// The text after `offset` with the markup taken out.
std::string TextFrom(const std::string& markup, std::size_t offset)
{
    std::string text;
    bool inTag = false;
    for (std::size_t i = offset; i < markup.size() && text.size() < 40; ++i) {
        if (markup[i] == '<')
            inTag = true;
        else if (markup[i] == '>')
            inTag = false;
        else if (!inTag && markup[i] != '\r' && markup[i] != '\n')
            text += markup[i];
    }
    return text;
}

using Archive = std::map<std::string, std::string>;

// Every entry of the zip archive by name, and the first entry's name and
// compression method.
Archive ReadArchive(const QString& path, std::string& firstName, int& firstMethod)
{
    Archive entries;
    int error = 0;
    zip_t* zip = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!zip)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        if (i == 0) {
            firstName = stat.name;
            firstMethod = stat.comp_method;
        }
        std::string bytes(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, bytes.data(), bytes.size());
        zip_fclose(file);
        entries[stat.name] = std::move(bytes);
    }
    zip_close(zip);
    return entries;
}

// The values an XPath expression selects in the document (attributes' values,
// elements' text).
std::vector<std::string> Select(const std::string& xml, const std::string& expression)
{
    std::vector<std::string> values;
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
    if (!document)
        return values;
    const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(document.get()),
                                                                                   xmlXPathFreeContext);
    xmlXPathRegisterNs(context.get(), BAD_CAST "opf", BAD_CAST "http://www.idpf.org/2007/opf");
    xmlXPathRegisterNs(context.get(), BAD_CAST "dc", BAD_CAST "http://purl.org/dc/elements/1.1/");
    xmlXPathRegisterNs(context.get(), BAD_CAST "c", BAD_CAST "urn:oasis:names:tc:opendocument:xmlns:container");
    const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(BAD_CAST expression.c_str(), context.get()), xmlXPathFreeObject);
    if (!result || !result->nodesetval)
        return values;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        xmlChar* value = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
        values.emplace_back(reinterpret_cast<const char*>(value));
        xmlFree(value);
    }
    return values;
}

class KindleBookTest : public testing::Test
{
  protected:
    int RunCli(const QStringList& arguments, QString* out = nullptr) const
    {
        QProcess cli;
        cli.setWorkingDirectory(input);
        cli.start(QStringLiteral(FOLVARA_CLI), arguments);
        EXPECT_TRUE(cli.waitForFinished(300000));
        if (out)
            *out = QString::fromUtf8(cli.readAllStandardOutput());
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return cli.exitCode();
    }

    TestEnvironment environment;
    const QString input = environment.MakeFolder("in");
    const QString output = environment.Root() + "/out";
};

TEST_F(KindleBookTest, AMobiBookHasTheCoverMetadataAndLinksInBothParts)
{
    WriteLinkedManual(input + "/manual.pdf");
    ASSERT_EQ(RunCli({"-q", "-o", output, "manual.pdf"}), 0);
    const std::string book = (output + "/manual.mobi").toStdString();

    // The library's cover, as an independent tool extracts it.
    const QString mobitool = QStandardPaths::findExecutable("mobitool");
    ASSERT_FALSE(mobitool.isEmpty()) << "mobitool (libmobi-tools) is missing";
    const QString covers = environment.MakeFolder("covers");
    QProcess extract;
    extract.start(mobitool, {"-c", "-o", covers, QString::fromStdString(book)});
    ASSERT_TRUE(extract.waitForFinished(60000));
    const QStringList extracted = QDir(covers).entryList({"*_cover.jpg"});
    ASSERT_EQ(extracted.size(), 1) << extract.readAllStandardOutput().toStdString();
    QFile cover(covers + "/" + extracted.front());
    ASSERT_TRUE(cover.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cover.read(2) == QByteArray("\xFF\xD8", 2));

    // The document's identifier names the book to the reader's library.
    QProcess info;
    info.start(mobitool, {"-i", QString::fromStdString(book)});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString described = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(QRegularExpression(R"re(Source \(112\): urn:uuid:([0-9a-f-]{36})\n(.*\n)*ASIN \(113\): \1\n)re")
                    .match(described)
                    .hasMatch())
        << described.toStdString();

    for (const bool kf8 : {true, false}) {
        SCOPED_TRACE(kf8 ? "KF8" : "MOBI 6");
        const MobiPart part = ReadPart(book, kf8);
        EXPECT_EQ(part.author, "Ann Author");
        EXPECT_EQ(part.language, "de-DE");
        EXPECT_NE(part.text.find("https://example.com/a?b=1&amp;c=2"), std::string::npos);
        if (kf8) {
            // libmobi rebuilds the links to the page's anchor and to the
            // heading at the linked place.
            const QRegularExpression link(R"re(<a href="([^"#]*)#page-5">See chapter five</a>)re");
            const auto match = link.match(QString::fromStdString(part.text));
            ASSERT_TRUE(match.hasMatch()) << part.text;
            EXPECT_NE(part.text.find("id=\"page-5\""), std::string::npos);
            const QRegularExpression toHeading(R"re(<a href="[^"#]*#(heading-\d+)">To the rivers)re");
            const auto heading = toHeading.match(QString::fromStdString(part.text));
            ASSERT_TRUE(heading.hasMatch()) << part.text;
            const std::size_t at = part.text.find("id=\"" + heading.captured(1).toStdString() + "\"");
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(TextFrom(part.text, part.text.rfind('<', at)).substr(0, 12), "Three Rivers");
        } else {
            // A MOBI 6 link is the byte offset of its target in the text.
            for (const auto& [text, target] :
                 {std::pair{"See chapter five", "Chapter five"}, std::pair{"To the rivers", "Three Rivers"}}) {
                const QRegularExpression link(QString(R"re(<a filepos=0*(\d+) *>%1)re").arg(text));
                const auto match = link.match(QString::fromStdString(part.text));
                ASSERT_TRUE(match.hasMatch()) << part.text.substr(0, 2000);
                EXPECT_EQ(TextFrom(part.text, match.captured(1).toULongLong()).substr(0, 12), target);
            }
        }
    }
}

TEST_F(KindleBookTest, AnEpubBookOpensAsAReadingSystemReadsIt)
{
    WriteLinkedManual(input + "/manual.pdf");
    QString printed;
    ASSERT_EQ(RunCli({"-q", "--format", "epub", "-o", output, "manual.pdf"}, &printed), 0);
    EXPECT_EQ(printed, output + "/manual.epub\n");

    std::string firstName;
    int firstMethod = -1;
    const Archive archive = ReadArchive(output + "/manual.epub", firstName, firstMethod);
    EXPECT_EQ(firstName, "mimetype");
    EXPECT_EQ(firstMethod, ZIP_CM_STORE);
    ASSERT_EQ(archive.count("META-INF/container.xml"), 1u);
    const std::vector<std::string> roots = Select(archive.at("META-INF/container.xml"), "//c:rootfile/@full-path");
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(archive.count(roots.front()), 1u);
    const std::string& opf = archive.at(roots.front());
    const std::string folder = roots.front().substr(0, roots.front().rfind('/') + 1);

    for (const std::string& href : Select(opf, "//opf:manifest/opf:item/@href"))
        EXPECT_EQ(archive.count(folder + href), 1u) << href;
    EXPECT_EQ(Select(opf, "//dc:title"), std::vector<std::string>{"Linked Manual"});
    EXPECT_EQ(Select(opf, "//dc:creator"), std::vector<std::string>{"Ann Author"});
    EXPECT_EQ(Select(opf, "//dc:language"), std::vector<std::string>{"de-DE"});
    // The cover is the first page's picture, listed as the cover and not read as a page.
    const std::vector<std::string> cover = Select(opf, "//opf:item[@properties='cover-image']/@href");
    ASSERT_EQ(cover.size(), 1u);
    EXPECT_EQ(archive.at(folder + cover.front()).substr(0, 2), "\xFF\xD8");
    const std::vector<std::string> coverIds = Select(opf, "//opf:item[@properties='cover-image']/@id");
    EXPECT_TRUE(Select(opf, "//opf:itemref[@idref='" + coverIds.front() + "']").empty());

    // The link lands on page 5's anchor in the file that holds it (a link
    // within its own file names no file).
    const QRegularExpression link(R"re(<a href="([^"#]*)#page-5">See chapter five</a>)re");
    std::string target;
    for (const std::string& id : Select(opf, "//opf:itemref/@idref")) {
        const std::string file = folder + Select(opf, "//opf:item[@id='" + id + "']/@href").front();
        const auto match = link.match(QString::fromStdString(archive.at(file)));
        if (match.hasMatch())
            target = match.captured(1).isEmpty() ? file : folder + match.captured(1).toStdString();
    }
    ASSERT_EQ(archive.count(target), 1u) << target;
    EXPECT_NE(archive.at(target).find("id=\"page-5\""), std::string::npos);

    // The link to the place of a heading lands on the heading's id.
    const QRegularExpression toHeading(R"re(<a href="[^"#]*#(heading-\d+)">To the rivers)re");
    std::string headingId;
    for (const auto& [name, bytes] : archive)
        if (const auto match = toHeading.match(QString::fromStdString(bytes)); match.hasMatch())
            headingId = match.captured(1).toStdString();
    ASSERT_FALSE(headingId.empty());
    const QRegularExpression heading("<h[1-3] id=\"" + QString::fromStdString(headingId) + "\">.*Three Rivers");
    EXPECT_TRUE(std::any_of(archive.begin(), archive.end(), [&](const auto& entry) {
        return heading.match(QString::fromStdString(entry.second)).hasMatch();
    }));
    // So does the navigation document's entry for it.
    const std::vector<std::string> nav = Select(opf, "//opf:item[@properties='nav']/@href");
    ASSERT_EQ(nav.size(), 1u);
    EXPECT_NE(archive.at(folder + nav.front()).find("#" + headingId + "\">Three Rivers</a>"), std::string::npos)
        << archive.at(folder + nav.front());
}

// A listing in Courier between two paragraphs: one line drawn with its
// blanks, one word by word (as TeX sets it), one indented.
TEST_F(KindleBookTest, ACodeListingKeepsItsLinesAndColumnsInBothParts)
{
    fixtures::PdfBuilder builder;
    const fixtures::TextOptions courier{.font = "Courier", .size = 10};
    builder.AddPage()
        .Text(72, 100, "The listing below sets the value of a and gives it back:")
        .Text(72, 120, "int a = 1;", courier)
        .Text(72 + 6 * 14, 120, "// one", courier)
        .Text(72, 132, "    return a;", courier)
        .Text(72, 144, "}", courier)
        .Text(72, 170, "After the listing the text goes on as it did before it.");
    builder.Save((input + "/listing.pdf").toStdString());
    ASSERT_EQ(RunCli({"-q", "-o", output, "listing.pdf"}), 0);

    const std::string nbsp = "\xC2\xA0";
    for (const bool kf8 : {true, false}) {
        SCOPED_TRACE(kf8 ? "KF8" : "MOBI 6");
        const std::string text = ReadPart((output + "/listing.mobi").toStdString(), kf8).text;
        EXPECT_NE(text.find("int a = 1; " + nbsp + nbsp + nbsp + "// one<br/>"), std::string::npos) << text;
        EXPECT_NE(text.find("<br/>" + nbsp + nbsp + nbsp + nbsp + "return a;<br/>}"), std::string::npos);
        EXPECT_NE(text.find("gives it back:"), std::string::npos);
    }
}

// A labelled drawing with its caption, and a paragraph with glyphs that
// have no Unicode meaning: a picture for the drawing, one inside the line
// for the glyphs, and neither labels nor replacement characters in the text.
TEST_F(KindleBookTest, DrawingsAndGlyphsWithoutUnicodeArePicturesInBothParts)
{
    fixtures::PdfBuilder builder;
    builder.AddPage()
        .Text(72, 100, "The text before the drawing runs across the page as text does.")
        .StrokeCircle(250, 220, 50)
        .StrokeLine(300, 220, 420, 180)
        .Text(240, 224, "Qa")
        .Text(425, 178, "Qb")
        .Text(72, 320, "Figure 1: A circle and an arrow.")
        .Text(72, 360, "Before")
        .Type3Glyphs(120, 360, 2)
        .Text(150, 360, "after the symbols.");
    builder.Save((input + "/drawing.pdf").toStdString());
    ASSERT_EQ(RunCli({"-q", "-o", output, "drawing.pdf"}), 0);

    for (const bool kf8 : {true, false}) {
        SCOPED_TRACE(kf8 ? "KF8" : "MOBI 6");
        const std::string text = ReadPart((output + "/drawing.mobi").toStdString(), kf8).text;
        std::size_t pictures = 0;
        for (std::size_t at = text.find("<img"); at != std::string::npos; at = text.find("<img", at + 1))
            ++pictures;
        EXPECT_EQ(pictures, 2u) << text;
        EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos);
        EXPECT_EQ(text.find("Qa"), std::string::npos);
        EXPECT_EQ(text.find("Qb"), std::string::npos);
        // The caption follows the drawing; the glyphs' picture stands inside
        // their paragraph.
        const std::size_t drawing = text.find("<img"), caption = text.find("Figure 1:");
        ASSERT_NE(caption, std::string::npos);
        EXPECT_LT(drawing, caption);
        const std::size_t inlinePicture = text.find("<img", caption);
        EXPECT_LT(text.find("Before", caption), inlinePicture);
        EXPECT_LT(inlinePicture, text.find("after the symbols.", caption));
        EXPECT_EQ(text.find("</p>", text.find("Before", caption)), text.find("</p>", inlinePicture));
    }
}

} // namespace
