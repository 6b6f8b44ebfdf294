// SPDX-License-Identifier: AGPL-3.0-or-later
// What the engine reads of a document for the writers: information entries
// and the outline with its targets.
#include "engine/DocumentFactsReader.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace
{

using folvara::model::DocumentFacts;
using folvara::model::OutlineEntry;

// The facts of the document at path.
DocumentFacts ReadFacts(fz_context* ctx, const std::string& path, bool addWebEntry = false)
{
    engine::Document document(ctx);
    // EXPECT is used here because the fatal ASSERT macros need a function that returns void, and
    // this one returns the facts.
    EXPECT_TRUE(engine::Guarded(ctx, [&] { document.reset(fz_open_document(ctx, path.c_str())); }));
    if (addWebEntry) {
        // An entry leading out of the document, after the others.
        EXPECT_TRUE(engine::Guarded(ctx, [&] {
            // The inner fz_try makes sure the iterator is dropped on success and on failure alike.
            // The rethrow then hands the error to the surrounding Guarded call, so the expectation
            // around it fails too.
            fz_outline_iterator* iterator = fz_new_outline_iterator(ctx, document.get());
            fz_try(ctx)
            {
                // The iterator returns 0 while it stands on an entry. The loop therefore ends just
                // past the last top-level entry, and the insertion there makes the new entry the
                // last sibling.
                while (fz_outline_iterator_next(ctx, iterator) == 0) {
                }
                // The item's fields are plain char pointers, hence the casts. The final 0 leaves
                // the entry closed.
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
    // The builder counts pages from 0 and the facts count from 1, so "Second page" given as 1 is
    // expected as page 2. The third argument is the nesting level: 1 puts "Second page" below
    // "Part", and the default puts "Third page" back at the top.
    builder.Outline("Part", 0).Outline("Second page", 1, 1).Outline("Third page", 2);
    builder.Save(folder / "book.pdf");
    const Context ctx = NewContext();

    const DocumentFacts facts = ReadFacts(ctx.get(), folder / "book.pdf", true);

    EXPECT_EQ(facts.title, "Fish & Chips \xC3\xA9");
    EXPECT_EQ(facts.author, "A Cook");
    // Four entries exist, but one is a child, which leaves Part, Third page and the added Web
    // entry at the top level.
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
    // A target outside the document has page 0, which no real page can have as pages count from 1,
    // and carries its address in uri.
    EXPECT_EQ(facts.outline[2].target.page, 0);
    EXPECT_EQ(facts.outline[2].target.uri, "https://example.com/");
    EXPECT_TRUE(facts.links.empty()) << "links are read as pages are converted";
}

// Missing information must come out as empty strings and an empty outline, not as an error or as
// made-up text.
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

namespace
{

// An XMP packet as PDF makers write it.
std::string XmpPacket(const std::string& title, const std::vector<std::string>& creators, const std::string& language)
{
    // Each property is written just when its argument is not empty, so a case can leave out the
    // title, the creators or the language and see where the converter looks next.
    std::string packet = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                         "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    // The French alternative comes first on purpose: a reader that simply took the first rdf:li
    // would report "Autre", so the expected titles hold only if the x-default entry is chosen.
    if (!title.empty())
        packet += "<dc:title><rdf:Alt><rdf:li xml:lang=\"fr\">Autre</rdf:li><rdf:li xml:lang=\"x-default\">" + title +
                  "</rdf:li></rdf:Alt></dc:title>\n";
    if (!creators.empty()) {
        packet += "<dc:creator><rdf:Seq>";
        for (const std::string& creator : creators)
            packet += "<rdf:li>" + creator + "</rdf:li>";
        packet += "</rdf:Seq></dc:creator>\n";
    }
    if (!language.empty())
        packet += "<dc:language><rdf:Bag><rdf:li>" + language + "</rdf:li></rdf:Bag></dc:language>\n";
    return packet + "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

// The text of the first element of that name; "(none)" without one.
std::string ElementText(const std::string& xml, const std::string& name)
{
    // The search leaves the tag open so that attributes do not matter: for <dc:creator
    // id="a">Ann</dc:creator> the text starts after the first '>' and ends before the closing tag,
    // giving "Ann". Markup such as &amp; is returned as written, without decoding.
    const std::size_t start = xml.find("<" + name);
    if (start == std::string::npos)
        return "(none)";
    const std::size_t textStart = xml.find('>', start) + 1;
    return xml.substr(textStart, xml.find("</" + name + ">", textStart) - textStart);
}

// One document and what its book must say. The make function draws on a page that the test has
// already added; the expected values are compared with ElementText, so "(none)" means that the
// element is absent from the package.
struct MetadataCase {
    const char* name;
    std::function<void(fixtures::PdfBuilder&)> make;
    const char* title;
    const char* author;
    const char* language;
};

class BookMetadata : public testing::TestWithParam<MetadataCase>
{
};

// A page whose largest text is its title, above a body of smaller text.
void TitledPage(fixtures::PdfBuilder& pdf, const std::string& body = "A body of text in a smaller size.")
{
    // The title is split over two lines of size 24, 30 units apart, and the body follows 70 units
    // further down in the default size. The cases expect both lines joined by a space, "Rivers of
    // the North", without any of the body.
    fixtures::TextOptions large;
    large.size = 24;
    pdf.Text(72, 100, "Rivers of", large).Text(72, 130, "the North", large).Text(72, 200, body);
}

} // namespace

// The book's title, author and language, from what the document says about
// itself and what its first page prints, through the whole conversion.
TEST_P(BookMetadata, ComeFromInfoXmpAndTheFirstPage)
{
    TemporaryFolder folder;
    fixtures::PdfBuilder pdf;
    pdf.AddPage();
    GetParam().make(pdf);
    // The name of this file is part of the test: its stem, "paper", is the title expected when
    // neither the document nor its first page offers one, and one case uses it as the Info title.
    const std::string path = folder / "paper.pdf";
    pdf.Save(path);
    RecordingHost host(folder / "OEBPS");
    host.options.NcxKind = 2;
    ConvertJobItem(host, path, 0);
    // The opf file is worth reading only after a successful conversion, so a failure stops here
    // and prints the detail from the status.
    ASSERT_TRUE(Succeeded(host.lastStatus.code)) << host.lastStatus.detail;

    std::ifstream in(host.oebps / "content.opf", std::ios::binary);
    const std::string opf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ElementText(opf, "dc:title"), GetParam().title);
    EXPECT_EQ(ElementText(opf, "dc:creator"), GetParam().author);
    EXPECT_EQ(ElementText(opf, "dc:language"), GetParam().language);
}

// The cases walk down the order of preference. For titles it is Info, then XMP, then the largest
// text on the first page, then the file's name, with titles that look like file names passed over.
// For languages the catalog comes before XMP, and the words of the text come after both.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookMetadata,
    testing::Values(
        MetadataCase{"infoOnly", [](auto& pdf) { pdf.Info("Info Title", "Info Author").Text(72, 72, "Text"); },
                     "Info Title", "Info Author", "en"},
        MetadataCase{"xmpOnly",
                     [](auto& pdf) {
                         // Both creators end up in one dc:creator element, in the order of the
                         // packet and joined by a comma: "Ann Lee, Bo Ma".
                         pdf.Xmp(XmpPacket("Xmp Title", {"Ann Lee", "Bo Ma"}, "de")).Text(72, 72, "x");
                     },
                     "Xmp Title", "Ann Lee, Bo Ma", "de"},
        MetadataCase{"infoWinsOverXmp",
                     [](auto& pdf) {
                         // Three titles compete here: Info, XMP and the printed one. The XMP
                         // packet names no language, so "en" comes from elsewhere than the
                         // metadata.
                         pdf.Info("Info Title", "Info Author").Xmp(XmpPacket("Xmp Title", {"Xmp Author"}, ""));
                         TitledPage(pdf);
                     },
                     "Info Title", "Info Author", "en"},
        MetadataCase{"fileNameTitleGivesWayToXmp",
                     [](auto& pdf) {
                         // An Info title that ends in a document extension, here in capitals and
                         // behind a program's prefix, counts as a file name. The XMP title
                         // replaces it, ahead of the printed one that the page also has.
                         pdf.Info("Microsoft Word - draft.DOC", "").Xmp(XmpPacket("Xmp Title", {}, ""));
                         TitledPage(pdf);
                     },
                     "Xmp Title", "(none)", "en"},
        MetadataCase{"fileNameTitleGivesWayToThePrintedOne",
                     [](auto& pdf) {
                         // Both stored titles look like file names, so neither is used and the
                         // large text of the page decides.
                         pdf.Info("thesis.dvi", "").Xmp(XmpPacket("paper.tex", {}, ""));
                         TitledPage(pdf);
                     },
                     "Rivers of the North", "(none)", "en"},
        MetadataCase{"theFilesOwnNameGivesWay",
                     [](auto& pdf) {
                         // This title has no extension, but it equals the stem of paper.pdf and so
                         // says nothing about the content. The printed title is preferred.
                         pdf.Info("paper", "");
                         TitledPage(pdf);
                     },
                     "Rivers of the North", "(none)", "en"},
        MetadataCase{"noTitleButAPrintedOne", [](auto& pdf) { TitledPage(pdf); }, "Rivers of the North", "(none)",
                     "en"},
        MetadataCase{"noTitleAndTextOfOneSize",
                     [](auto& pdf) {
                         // Ten lines at heights 72 to 198 share one size, so no text stands out as
                         // a title. The first line must not be taken for one, and the file's stem
                         // is used.
                         for (int line = 0; line < 10; ++line)
                             pdf.Text(72, 72 + 14 * line, "A line of body text, all of it in one size like the rest.");
                     },
                     "paper", "(none)", "en"},
        MetadataCase{"catalogLanguage",
                     [](auto& pdf) { pdf.Language("pt-BR").Xmp(XmpPacket("", {}, "de")).Text(72, 72, "x"); }, "paper",
                     "(none)", "pt-BR"},
        MetadataCase{
            "germanByItsWords",
            [](auto& pdf) { TitledPage(pdf, "Das ist nicht der Text, und die Leser sind mit ihm zufrieden."); },
            "Rivers of the North", "(none)", "de"}),
    [](const auto& info) { return std::string(info.param.name); });

// A book in a right-to-left language turns its pages from right to left, in
// the package the MOBI builder reads and in the EPUB's; others do not.
TEST(BookMetadata, ARightToLeftLanguageTurnsThePagesTheOtherWay)
{
    // One language of each direction goes through the same steps. "fa-IR" also shows that a tag
    // with a region is recognised as right-to-left.
    for (const std::string language : {"fa-IR", "de"}) {
        TemporaryFolder folder;
        fixtures::PdfBuilder pdf;
        pdf.AddPage().Language(language).Text(72, 72, "Text");
        const std::string path = folder / "book.pdf";
        pdf.Save(path);
        RecordingHost host(folder / "OEBPS");
        host.options.NcxKind = 2;
        // With EPUB output the folder holds package.opf beside content.opf, and the direction has
        // to agree in both.
        host.options.OutputFormat = OutputFormatEpub;
        ConvertJobItem(host, path, 0);
        ASSERT_TRUE(Succeeded(host.lastStatus.code)) << host.lastStatus.detail;
        const bool rightToLeft = language == "fa-IR";
        for (const char* package : {"content.opf", "package.opf"}) {
            std::ifstream in(host.oebps / package, std::ios::binary);
            const std::string opf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Comparing two booleans lets one line check both directions: the attribute must be
            // present for fa-IR and absent for de.
            EXPECT_EQ(opf.find("page-progression-direction=\"rtl\"") != std::string::npos, rightToLeft)
                << language << " " << package;
        }
    }
}
