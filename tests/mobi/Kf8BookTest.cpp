// SPDX-License-Identifier: AGPL-3.0-or-later
// Joint MOBI 6 + KF8 books read back with libmobi: both parts, their text,
// pictures, links and tables of contents, fragments, style sheets, cover.
#include "BuildOrFail.h"
#include "TestPackage.h"
#include "tests/support/MobiReader.h"

#include "mobi/BookBuilder.h"
#include "mobi/Kf8Thumbnail.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <stb_image.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

using namespace folvara::mobi;

namespace
{

// Builds `package` (written first unless `write` is false) as a joint book.
// Diagnostics are failures unless `diagnosticsOut` takes them.
BuiltBook buildJoint(TestPackage& package, const std::function<void(BuildOptions&)>& adjust = {}, bool write = true,
                     std::vector<std::string>* diagnosticsOut = nullptr)
{
    // Sets the joint defaults first and calls `adjust` last, so that a test can override any of
    // them. An empty function is skipped.
    BuildOptions options;
    options.joint = true;
    // Fixed, so that the book does not depend on when the test runs.
    options.timestamp = 1'800'000'000;
    if (adjust)
        adjust(options);
    return buildWithOptionsOrFail(package, options, write, diagnosticsOut);
}

// The characters a reader shows: tags removed, whitespace collapsed.
std::string visibleText(const std::string& markup)
{
    static const std::regex tag("<[^>]*>");
    static const std::regex space("\\s+");
    // A tag becomes a space and not nothing, or the last word of one paragraph would run into the
    // first of the next. The surplus spaces go in the next step, which is why the order matters.
    std::string text = std::regex_replace(markup, tag, " ");
    text = std::regex_replace(text, space, " ");
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    // Text made of tags and spaces alone has no first character, and the subtraction would be
    // meaningless.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string bodyOf(const std::string& document)
{
    // Looks for the end of the tag from "<body" onwards, so attributes on the body do not matter.
    // The document must have a body element.
    const std::size_t open = document.find('>', document.find("<body"));
    const std::size_t close = document.rfind("</body>");
    return document.substr(open + 1, close - open - 1);
}

// Without the recover option libxml2 returns null for markup that is not well-formed, so getting a
// document at all is the verdict. The other options keep it off the network and quiet.
bool wellFormed(const std::string& xml)
{
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlFreeDoc(doc);
    return doc != nullptr;
}

// Finds a tag of a fragment by its id and not by its place in the entry. As used in these tests,
// tag 3 is the number of the document, tag 4 the fragment's own number, and the second value of
// tag 6 its length. An absent tag records a failure and returns 0, so the calling test goes on.
std::uint32_t fragmentTag(const MobiReader& reader, std::size_t fragment, std::size_t tagId, std::size_t value = 0)
{
    const MOBIIndexEntry& entry = reader.rawml()->frag->entries[fragment];
    for (std::size_t t = 0; t < entry.tags_count; ++t)
        if (entry.tags[t].tagid == tagId && entry.tags[t].tagvalues_count > value)
            return entry.tags[t].tagvalues[value];
    ADD_FAILURE() << "fragment " << fragment << " has no tag " << tagId;
    return 0;
}

// Flow 0 with every document rebuilt from its skeleton and fragments, the
// way readers do it: the coordinates of insert positions and pos:fid.
std::string rebuiltFlowZero(const MobiReader& reader)
{
    const std::string flow = reader.flows().at(0);
    const MOBIIndx* skeletons = reader.rawml()->skel;
    std::string rebuilt;
    // Runs on across documents: the fragment table is one flat list in book order, and each
    // skeleton only says how many of the next fragments are its own.
    std::size_t fragment = 0;
    for (std::size_t i = 0; i < skeletons->entries_count; ++i) {
        const MOBIIndexEntry& entry = skeletons->entries[i];
        // The first tag gives the skeleton's fragment count, the second its start and length in
        // the stored flow.
        const std::uint32_t count = entry.tags[0].tagvalues[0];
        const std::uint32_t start = entry.tags[1].tagvalues[0];
        std::string document = flow.substr(start, entry.tags[1].tagvalues[1]);
        // The fragments are stored directly behind their skeleton, so reading goes on from there.
        std::size_t stored = start + document.size();
        for (std::uint32_t k = 0; k < count; ++k, ++fragment) {
            // The label is the insert position as a decimal number, counted over the rebuilt book
            // and not within the document.
            const std::size_t insert = std::strtoul(reader.rawml()->frag->entries[fragment].label, nullptr, 10);
            const std::uint32_t length = fragmentTag(reader, fragment, 6, 1);
            // `rebuilt` holds only finished documents, so its size turns a book position into one
            // in this document: with 1000 bytes before it, label 1120 inserts at 120. Positions
            // count the fragments inserted earlier, so the order of insertion must be kept.
            document.insert(insert - rebuilt.size(), flow.substr(stored, length));
            stored += length;
        }
        rebuilt += document;
    }
    return rebuilt;
}

// A place is named by a fragment and an offset into it; the fragment's insert position plus the
// offset is the place in the rebuilt flow.
std::size_t positionOf(const MobiReader& reader, std::uint32_t fragment, std::uint32_t offset)
{
    return std::strtoul(reader.rawml()->frag->entries[fragment].label, nullptr, 10) + offset;
}

// The positions that the kindle:pos:fid links of `text` name, in order.
std::vector<std::size_t> linkPositions(const MobiReader& reader, const std::string& text)
{
    std::vector<std::size_t> positions;
    // Both numbers are in base 32 with the digits 0-9 and A-V, four for the fragment and ten for
    // the offset: "000A" is 10 and "0010" is 32.
    static const std::regex link("kindle:pos:fid:([0-9A-V]{4}):off:([0-9A-V]{10})");
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it)
        positions.push_back(positionOf(reader, static_cast<std::uint32_t>(std::stoul((*it)[1], nullptr, 32)),
                                       static_cast<std::uint32_t>(std::stoul((*it)[2], nullptr, 32))));
    return positions;
}

std::filesystem::path writeBook(const TestPackage& package, const BuiltBook& book)
{
    const std::filesystem::path path = package.folder() / "book.mobi";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a tool opens it. Binary mode keeps the bytes unchanged.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(book.file.data()), static_cast<std::streamsize>(book.file.size()));
    return path;
}

// Covers both kinds of link: page 1 points forward to an id in the middle of page 3, and page 2
// points back to a page as a whole. The single picture makes resource 0.
void addThreePages(TestPackage& package)
{
    package.addFile("image-1.png", makePng(120, 80, "text"), "image/png");
    package.addPage("page-1.html",
                    "<p>First page text</p>\r\n<p><a href=\"page-3.html#target\">to the third</a></p>\r\n"
                    "<div style=\"text-align:center;\"><img alt=\"img\" src=\"image-1.png\" /></div>\r\n");
    package.addPage("page-2.html", "<p>Second page, <a href=\"page-1.html\">back to the start</a></p>\r\n");
    package.addPage("page-3.html", "<p>Third page</p>\r\n<p><a id=\"target\"></a>Here it lands</p>\r\n");
}

TEST(Kf8BookTest, JointFileCarriesBothPartsWithTextPicturesLinksAndToc)
{
    TestPackage package;
    addThreePages(package);
    const BuiltBook book = buildJoint(package);

    MobiReader kf8(book.file, MobiPart::Kf8);
    ASSERT_TRUE(kf8.loaded());
    EXPECT_TRUE(mobi_is_hybrid(kf8.data()));
    ASSERT_TRUE(kf8.parsed());
    EXPECT_EQ(*kf8.data()->mh->version, 8u);
    EXPECT_TRUE(mobi_is_rawml_kf8(kf8.rawml()));

    const auto documents = kf8.documents();
    // Asserted because the loop below indexes `sources`, which has three names, by document.
    ASSERT_EQ(documents.size(), 3u);
    const char* const sources[] = {"page-1.html", "page-2.html", "page-3.html"};
    for (std::size_t i = 0; i < documents.size(); ++i) {
        EXPECT_TRUE(wellFormed(documents[i])) << documents[i];
        // Compares with the page as it was written to the package, so the expected text need not
        // be repeated here.
        EXPECT_EQ(visibleText(bodyOf(documents[i])),
                  visibleText(bodyOf(TestPackage::readFile(package.folder() / sources[i]))));
    }
    // Links resolve to the target's id, or to the top of a document.
    EXPECT_NE(documents[0].find("href=\"part00002.html#target\""), std::string::npos) << documents[0];
    EXPECT_NE(documents[1].find("href=\"part00000.html\""), std::string::npos) << documents[1];
    EXPECT_NE(documents[0].find("src=\"resource00000.jpg\""), std::string::npos) << documents[0];
    EXPECT_NE(documents[0].find("href=\"flow00001.css\""), std::string::npos) << documents[0];

    const auto resources = kf8.resources();
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0].substr(0, 3), "\xFF\xD8\xFF");
    const auto flows = kf8.flows();
    // Flow 0 is the text of all the documents, and flow 1 the one style sheet.
    ASSERT_EQ(flows.size(), 2u);
    EXPECT_NE(flows[1].find("text-indent: 0.75em"), std::string::npos) << flows[1];

    const auto ncx = kf8.ncx();
    ASSERT_EQ(ncx.size(), 3u);
    for (std::size_t i = 0; i < ncx.size(); ++i) {
        EXPECT_EQ(ncx[i].label, std::string("page-") + std::to_string(i + 1));
        // The entry's fragment must belong to the document with the same number, since the entries
        // follow the pages.
        EXPECT_EQ(fragmentTag(kf8, ncx[i].fragment, 3), i) << "entry " << i << " points into another document";
        // The entry stores its place twice, as a plain offset and as fragment plus offset; both
        // must name the same position.
        EXPECT_EQ(ncx[i].offset, positionOf(kf8, ncx[i].fragment, ncx[i].fragmentOffset));
    }

    // Every place lands exactly: links on their target's tag or the first
    // tag of a document's body, table of contents entries on the bodies.
    const std::string rebuilt = rebuiltFlowZero(kf8);
    const auto links = linkPositions(kf8, rebuilt);
    ASSERT_EQ(links.size(), 2u);
    // Positions are compared by the text found there, since the exact numbers depend on all the
    // markup before them.
    EXPECT_EQ(rebuilt.substr(links[0], 14), "<a id=\"target\"");
    // links[1] comes from page 2 and leads to the top of page 1. Backing up 15 characters covers
    // the body tag (14) and the line break, so the link must land on the first paragraph and not
    // on the body tag itself.
    EXPECT_EQ(rebuilt.substr(links[1] - 15, 31), "<body aid=\"0\">\n<p aid=\"1\">First");
    for (const auto& entry : ncx) {
        EXPECT_EQ(rebuilt.substr(entry.offset, 4), "<p a") << entry.label;
        EXPECT_EQ(entry.fragmentOffset, 0u) << entry.label;
    }

    MobiReader mobi6(book.file, MobiPart::Mobi6);
    ASSERT_TRUE(mobi6.loaded());
    ASSERT_TRUE(mobi6.parsed());
    EXPECT_EQ(*mobi6.data()->mh->version, 6u);
    EXPECT_EQ(*mobi6.data()->mh->header_length, 264u);
    // libmobi returns the number of the boundary record; the header value names the record after
    // it, where the KF8 part begins.
    EXPECT_EQ(mobi6.exthNumber(EXTH_KF8BOUNDARY), mobi_get_kf8boundary_seqnumber(mobi6.data()) + 1);
    EXPECT_EQ(mobi6.exthNumber(EXTH_COUNTRESOURCES), 1u);
    const auto mobi6Documents = mobi6.documents();
    // MOBI 6 has one continuous text, so the three pages come back as a single document.
    ASSERT_EQ(mobi6Documents.size(), 1u);
    EXPECT_EQ(visibleText(mobi6Documents[0]),
              "First page text to the third Second page, back to the start Third page Here it lands");
    EXPECT_EQ(mobi6.resources().size(), 1u);
    // The two parts describe one book and must share its identifier.
    EXPECT_EQ(*mobi6.data()->mh->uid, *kf8.data()->mh->uid);
}

TEST(Kf8BookTest, NestedTableOfContentsKeepsItsTree)
{
    TestPackage package;
    addThreePages(package);
    package.setNavigation(
        {{"Part one", "page-1.html", {{"Chapter A", "page-2.html", {}}, {"Chapter B", "page-3.html#target", {}}}}});
    const BuiltBook book = buildJoint(package);
    MobiReader kf8(book.file, MobiPart::Kf8);
    ASSERT_TRUE(kf8.parsed());
    const auto ncx = kf8.ncx();
    ASSERT_EQ(ncx.size(), 3u);
    EXPECT_EQ(ncx[0].label, "Part one");
    EXPECT_EQ(ncx[0].depth, 0u);
    EXPECT_EQ(ncx[0].parent, -1);
    for (std::size_t i : {1, 2}) {
        EXPECT_EQ(ncx[i].depth, 1u);
        EXPECT_EQ(ncx[i].parent, 0);
    }
    EXPECT_EQ(ncx[2].label, "Chapter B");
    // Chapter B names an id and not just a page, so its entry must land on that very tag.
    EXPECT_EQ(rebuiltFlowZero(kf8).substr(ncx[2].offset, 14), "<a id=\"target\"");
}

// Needs the mobitool program on the path, as a reader that is run as a separate process.
TEST(Kf8BookTest, MobitoolConvertsBothPartsOfTheJointFile)
{
    TestPackage package;
    addThreePages(package);
    const std::filesystem::path file = writeBook(package, buildJoint(package));
    // For a joint file mobitool takes the KF8 part by default, and -7 selects the MOBI 6 part.
    for (const char* part : {"", "-7 "}) {
        // Each run gets its own folder, so the book.epub of the first cannot pass for the result
        // of the second.
        const std::filesystem::path out = package.folder() / (std::string("out") + (*part ? "7" : "8"));
        std::filesystem::create_directory(out);
        // The paths are quoted for the shell, and the output is discarded; only the exit status
        // and the file tell the result.
        const std::string command =
            std::string("mobitool ") + part + "-e -o '" + out.string() + "' '" + file.string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_TRUE(std::filesystem::exists(out / "book.epub")) << command;
    }
}

TEST(Kf8BookTest, StyleSheetKeepsColoursWithSizesInEmAgainstTheBody)
{
    TestPackage package;
    package.setStyles("p{margin: 0.25em 0; text-indent: 9pt;}\r\n"
                      "span.s1{font-family:\"Times\",serif;font-size:12pt;color:#000000;}\r\n"
                      "span.s2{font-family:\"Arial\",sans-serif;font-size:18pt;color:#ff0000;font-weight:bold;}\r\n");
    package.addPage(
        "page-1.html",
        "<p><span class=\"s2\">Red title</span></p>\r\n"
        "<p><span class=\"s1\">Plenty of body text in twelve points, more than the title has.</span></p>\r\n"
        "<p><span class=\"s1\" style=\"font-size:24pt\">Big</span></p>\r\n");
    const BuiltBook book = buildJoint(package);
    MobiReader kf8(book.file, MobiPart::Kf8);
    ASSERT_TRUE(kf8.parsed());
    const auto flows = kf8.flows();
    ASSERT_EQ(flows.size(), 2u);
    const std::string& css = flows[1];
    // The long second paragraph makes 12 pt the body size, so 18 pt becomes 18 / 12 = 1.5em.
    // Below, 12 pt gives 1em, the indent of 9 pt gives 0.75em and the inline 24 pt gives 2em.
    EXPECT_NE(css.find("span.s2{font-family:\"Arial\",sans-serif;font-size:1.5em;color:#ff0000;font-weight:bold;}"),
              std::string::npos)
        << css;
    // Black is kept here, unlike in the MOBI 6 text, where it writes no colour.
    EXPECT_NE(css.find("font-size:1em;color:#000000"), std::string::npos) << css;
    EXPECT_NE(css.find("text-indent: 0.75em"), std::string::npos) << css;
    // Searches for the bare letters, so not one size in points may remain; a class or font name
    // containing "pt" would also trip it.
    EXPECT_EQ(css.find("pt"), std::string::npos) << css;
    const auto documents = kf8.documents();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_NE(documents[0].find("style=\"font-size:2em\""), std::string::npos) << documents[0];
    EXPECT_NE(documents[0].find("class=\"s2\""), std::string::npos);
}

TEST(Kf8BookTest, StyleSheetOutsideThePackageIsNotRead)
{
    TestPackage package;
    package.addPage("page-1.html", "<p>Text</p>");
    package.write();
    // The file sits beside the package folder and borrows its name, so that packages in different
    // folders do not share it.
    const std::filesystem::path outside =
        package.folder().parent_path() / (package.folder().filename().string() + "-outside.css");
    TestPackage::writeFile(outside, "p{color:#123456} /* private */");
    std::string page = TestPackage::readFile(package.folder() / "page-1.html");
    // 17 is the length of href="styles.css" with its quotes, so the whole attribute is replaced.
    page.replace(page.find("href=\"styles.css\""), 17, "href=\"../" + outside.filename().string() + "\"");
    TestPackage::writeFile(package.folder() / "page-1.html", page);

    std::vector<std::string> diagnostics;
    // Built without writing, since writing the package again would undo the edit to the page. The
    // diagnostics are taken because one is expected here and would otherwise fail the test.
    const BuiltBook book = buildJoint(package, {}, false, &diagnostics);
    std::filesystem::remove(outside);
    EXPECT_EQ(diagnostics.size(), 1u);
    // The word in the sheet's comment serves as a marker: finding it in the text would show that
    // the file had been read.
    EXPECT_EQ(book.kf8Text.find("private"), std::string::npos);
    MobiReader kf8(book.file, MobiPart::Kf8);
    ASSERT_TRUE(kf8.parsed());
    // Only the text flow is left, and the link to the refused sheet is gone from the page too.
    EXPECT_EQ(kf8.flows().size(), 1u);
    EXPECT_EQ(kf8.documents().at(0).find("<link"), std::string::npos);
}

TEST(Kf8BookTest, LongDocumentsAreCutIntoFragmentsOfAbout8KB)
{
    TestPackage package;
    // The link at the very start aims at a paragraph far into the nested block, so its target lies
    // in a later fragment than the link.
    std::string body = "<p><a href=\"#deep\">down to the nested part</a></p>\r\n";
    for (int i = 0; i < 150; ++i)
        body += "<p>Paragraph " + std::to_string(i) + " of the first part, long enough to count for something.</p>\r\n";
    body += "<div class=\"nested\">\r\n";
    // One div of about 18 KB, more than two fragments can hold, so cuts must fall inside an open
    // element and not just between top-level blocks.
    for (int i = 0; i < 250; ++i)
        body += std::string(i == 200 ? "<p id=\"deep\">" : "<p>") + "Nested paragraph " + std::to_string(i) +
                " inside one large block that has to be split.</p>\r\n";
    body += "</div>\r\n<p>The end.</p>\r\n";
    package.addPage("page-1.html", body);
    package.addPage("page-2.html", "<p>Short</p>");
    const BuiltBook book = buildJoint(package);

    MobiReader kf8(book.file, MobiPart::Kf8);
    ASSERT_TRUE(kf8.parsed());
    const MOBIIndx* fragments = kf8.rawml()->frag;
    // The first page has roughly 30 KB of markup, which takes at least four pieces of 8192 bytes,
    // and the second page adds one.
    ASSERT_GE(fragments->entries_count, 5u);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < fragments->entries_count; ++i) {
        const std::uint32_t insert = static_cast<std::uint32_t>(std::strtoul(fragments->entries[i].label, nullptr, 10));
        // Strictly rising positions, starting above 0, since each document opens with its skeleton
        // and the fragments go in one after another.
        EXPECT_GT(insert, previous);
        previous = insert;
        EXPECT_LE(fragmentTag(kf8, i, 6, 1), 8192u) << "fragment " << i;
        EXPECT_EQ(fragmentTag(kf8, i, 4), i);
    }
    const auto documents = kf8.documents();
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_TRUE(wellFormed(documents[0]));
    // Cutting and rebuilding must not lose, repeat or reorder a word.
    EXPECT_EQ(visibleText(bodyOf(documents[0])), visibleText(body));
    EXPECT_NE(documents[0].find("href=\"part00000.html#deep\""), std::string::npos);
    const std::string rebuilt = rebuiltFlowZero(kf8);
    const auto links = linkPositions(kf8, rebuilt);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(rebuilt.substr(links[0], 12), "<p id=\"deep\"");
    // Every block element carries an aid (the reader drops them when it
    // rebuilds the documents); the aids are unique in the book.
    const std::regex blockStart("<(p|div|body)( [^>]*)?>");
    const std::regex aid(" aid=\"([0-9A-V]+)\"");
    std::set<std::string> aids;
    // Taken from the stored flow and not from `documents`, where the ids have already been
    // removed.
    const std::string flowZero = kf8.flows().at(0);
    for (std::sregex_iterator it(flowZero.begin(), flowZero.end(), blockStart), end; it != end; ++it) {
        std::smatch match;
        const std::string tag = it->str();
        ASSERT_TRUE(std::regex_search(tag, match, aid)) << tag;
        // insert reports false in `second` when the id was there before.
        EXPECT_TRUE(aids.insert(match[1]).second) << "aid " << match[1] << " twice";
    }
}

TEST(Kf8BookTest, GuideGetsItsOwnIndexAndNamesWhereTheBookOpens)
{
    TestPackage package;
    addThreePages(package);
    package.write();
    // The guide is added to the package file by hand after writing, so the build below must not
    // write the package again.
    std::string opf = TestPackage::readFile(package.opf());
    opf.insert(opf.find("</package>"),
               "<guide><reference type=\"toc\" title=\"Contents\" href=\"page-1.html\"/>"
               "<reference type=\"text\" title=\"Start here\" href=\"page-3.html#target\"/></guide>");
    TestPackage::writeFile(package.opf(), opf);
    const BuiltBook book = buildJoint(package, {}, false);

    MobiReader kf8(book.file, MobiPart::Kf8);
    ASSERT_TRUE(kf8.parsed());
    const MOBIIndx* guide = kf8.rawml()->guide;
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->entries_count, 2u);
    // The index is ordered by label: "text" comes before "toc" although the package file lists
    // them the other way round.
    EXPECT_STREQ(guide->entries[0].label, "text");
    EXPECT_STREQ(guide->entries[1].label, "toc");
    // Its two values are a fragment and an offset into it, the same form as in links.
    const MOBIIndexTag& target = guide->entries[0].tags[1];
    ASSERT_EQ(target.tagid, 6u);
    // Fragment to document: 2 is the third page, counted from 0.
    EXPECT_EQ(fragmentTag(kf8, target.tagvalues[0], 3), 2u);
    // The book opens at the same place.
    const std::uint32_t position = static_cast<std::uint32_t>(
        std::strtoul(kf8.rawml()->frag->entries[target.tagvalues[0]].label, nullptr, 10) + target.tagvalues[1]);
    EXPECT_EQ(kf8.exthNumber(EXTH_STARTREADING), position);
    EXPECT_EQ(rebuiltFlowZero(kf8).substr(position, 14), "<a id=\"target\"");
}

TEST(Kf8BookTest, CoverAndThumbnailAreNamedInBothParts)
{
    TestPackage package;
    // A photograph-like cover too big for the MOBI 6 part at full quality:
    // the KF8 part names its own larger copy.
    package.addFile("cover.png", makePng(600, 800, "noise"), "image/png");
    package.addFile("image-1.png", makePng(50, 50, "flat"), "image/png");
    package.addPage("page-1.html", "<p>Text</p><div><img alt=\"img\" src=\"image-1.png\" /></div>");
    package.setCover("cover");
    const BuiltBook book = buildJoint(package, [](BuildOptions& options) { options.documentType = "EBOK"; });
    // image-1, the cover's MOBI 6 copy, its KF8 copy, the thumbnail
    EXPECT_EQ(book.imageCount, 4u);

    for (bool kf8Part : {true, false}) {
        SCOPED_TRACE(kf8Part ? "KF8 part" : "MOBI 6 part");
        MobiReader part(book.file, kf8Part ? MobiPart::Kf8 : MobiPart::Mobi6);
        ASSERT_TRUE(part.parsed());
        // The parts share one list of resources but name different covers: the MOBI 6 part the
        // reduced copy at 1, the KF8 part the larger one at 2.
        EXPECT_EQ(part.exthNumber(EXTH_COVEROFFSET), kf8Part ? 2u : 1u); // image-1 is used first
        EXPECT_EQ(part.exthNumber(EXTH_THUMBOFFSET), 3u);
        EXPECT_EQ(part.exthNumber(EXTH_HASFAKECOVER), 0u);
        EXPECT_EQ(part.exthText(EXTH_DOCTYPE), "EBOK");
        EXPECT_EQ(part.exthText(EXTH_AUTHOR), "Ann Author");
        const auto resources = part.resources();
        ASSERT_EQ(resources.size(), 4u);
        int width = 0, height = 0, channels = 0;
        // Reads only the dimensions from the picture's header, without decoding it.
        ASSERT_TRUE(stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(resources[3].data()),
                                          static_cast<int>(resources[3].size()), &width, &height, &channels));
        EXPECT_LE(width, kThumbnailWidth);
        EXPECT_LE(height, kThumbnailHeight);
        // Keeps a tiny or empty thumbnail from passing the upper limits alone.
        EXPECT_GT(width, 100);
        EXPECT_LE(resources[3].size(), kThumbnailLimit);
        EXPECT_LE(resources[1].size(), kMaxImageRecord);
        // Shows that the KF8 copy really exceeds the MOBI 6 limit; if it fitted, there would be no
        // need for two copies.
        EXPECT_GT(resources[2].size(), kMaxImageRecord);
        ASSERT_TRUE(stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(resources[2].data()),
                                          static_cast<int>(resources[2].size()), &width, &height, &channels));
        EXPECT_EQ(width, 600);
        EXPECT_EQ(height, 800);
    }
    MobiReader kf8(book.file, MobiPart::Kf8);
    // Embedded resources are numbered from 1 in these addresses, so the one at offset 2 is 0003.
    EXPECT_EQ(kf8.exthText(EXTH_KF8COVERURI), "kindle:embed:0003");

    // The reader's own cover extraction finds the cover, not the thumbnail.
    const std::filesystem::path file = writeBook(package, book);
    // With -c mobitool writes the cover to the given folder, named after the book file.
    const std::string command =
        "mobitool -c -o '" + package.folder().string() + "' '" + file.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string cover = TestPackage::readFile(package.folder() / "book_cover.jpg");
    // Compared byte for byte with the KF8 copy, so neither the thumbnail nor the MOBI 6 copy would
    // do.
    EXPECT_EQ(cover, kf8.resources().at(2));
}

TEST(Kf8BookTest, SmallCoverIsItsOwnThumbnailAndDocumentTypeStaysPdoc)
{
    TestPackage package;
    package.addFile("cover.png", makePng(90, 120, "flat"), "image/png");
    package.addPage("page-1.html", "<p>Text</p>");
    package.setCover("cover");
    const BuiltBook book = buildJoint(package);
    // At 90x120 a single picture serves both parts as cover and as thumbnail, so both offsets
    // below are 0.
    EXPECT_EQ(book.imageCount, 1u);
    MobiReader kf8(book.file, MobiPart::Kf8);
    ASSERT_TRUE(kf8.parsed());
    EXPECT_EQ(kf8.exthNumber(EXTH_COVEROFFSET), 0u);
    EXPECT_EQ(kf8.exthNumber(EXTH_THUMBOFFSET), 0u);
    // This test sets no document type, so this is the default.
    EXPECT_EQ(kf8.exthText(EXTH_DOCTYPE), "PDOC");
}

TEST(Kf8BookTest, BookWithoutTocOrStyleSheetStillReads)
{
    TestPackage package;
    package.setNavigation({});
    package.setStyles("");
    package.addPage("page-1.html", "");
    package.addPage("page-2.html", "<p>Only text</p>");
    const BuiltBook book = buildJoint(package);
    MobiReader kf8(book.file, MobiPart::Kf8);
    ASSERT_TRUE(kf8.parsed());
    // An empty navigation must give an empty table of contents, not a failed parse.
    EXPECT_TRUE(kf8.ncx().empty());
    const auto documents = kf8.documents();
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(visibleText(bodyOf(documents[1])), "Only text");
    // The first page has an empty body, and it must still come back as a document of its own so
    // that the second keeps its number.
    EXPECT_TRUE(wellFormed(documents[0])) << documents[0];
}

} // namespace
