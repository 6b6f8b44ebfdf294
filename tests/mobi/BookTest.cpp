// SPDX-License-Identifier: AGPL-3.0-or-later
// Whole books built from small packages and read back with libmobi.
#include "BookSupport.h"

#include "mobi/PalmDatabase.h"

#include <gtest/gtest.h>

#include <set>

using namespace folvara::mobi;

namespace
{

// Reads the four bytes at `offset` as a big-endian number, so E9 8E 0D 0A gives 0xE98E0D0A. The
// record's size is not checked: the caller must know that `offset` + 4 bytes are there.
std::uint32_t u32At(const MOBIPdbRecord* record, std::size_t offset)
{
    const unsigned char* p = record->data + offset;
    // The casts come before the shifts because a plain unsigned char promotes to int, where a byte
    // of 0x80 or more shifted by 24 would not fit.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

TEST(BookTest, HeadersAndMetadataAreWhatReadersExpect)
{
    TestPackage package;
    package.setTitle("Test Book Ünïcode &amp; more");
    package.setAuthor("Zoë Writer");
    package.addPage("page-1.html", "<p><a id=\"page-1\"></a></p>\r\n<p><span class=\"s0\">Hello</span></p>\r\n");
    const BuiltBook book = buildOrFail(package);
    MobiReader reader(book.file);
    ASSERT_TRUE(reader.loaded());

    MOBIData* m = reader.data();
    EXPECT_STREQ(m->ph->type, "BOOK");
    EXPECT_STREQ(m->ph->creator, "MOBI");
    // The accented letters lose their marks, and the space, the ampersand and the space after it
    // become one underscore each, hence three in a row before "more".
    EXPECT_STREQ(m->ph->name, "Test_Book_Unicode___more");
    EXPECT_EQ(m->ph->ctime, 1'800'000'000u);
    EXPECT_EQ(m->rh->compression_type, MOBI_COMPRESSION_PALMDOC);
    EXPECT_EQ(m->rh->encryption_type, MOBI_ENCRYPTION_NONE);
    // The header counts the text before compression, so this holds although the records themselves
    // are PalmDoc-compressed.
    EXPECT_EQ(m->rh->text_length, book.text.size());
    EXPECT_EQ(*m->mh->header_length, 232u);
    EXPECT_EQ(*m->mh->version, 6u);
    EXPECT_EQ(*m->mh->min_version, 6u);
    EXPECT_EQ(*m->mh->text_encoding, MOBI_UTF8);
    EXPECT_EQ(*m->mh->locale, 0x0809u);
    // Compare the book without a table of contents further down, which expects 1: the second bit
    // goes with the contents index that this package gets by default.
    EXPECT_EQ(*m->mh->extra_flags, 3u);
    EXPECT_EQ(*m->mh->exth_flags, 0x50u);

    char fullName[1024] = {};
    // The length passed leaves out the last byte of the zeroed buffer, which keeps room for the
    // terminator. The title was given as markup, so the name must come back with a bare ampersand.
    ASSERT_EQ(mobi_get_fullname(m, fullName, sizeof fullName - 1), MOBI_SUCCESS);
    EXPECT_STREQ(fullName, "Test Book Ünïcode & more");
    EXPECT_EQ(reader.exthStrings(EXTH_UPDATEDTITLE), std::vector<std::string>{"Test Book Ünïcode & more"});
    EXPECT_EQ(reader.exthStrings(EXTH_AUTHOR), std::vector<std::string>{"Zoë Writer"});
    EXPECT_EQ(reader.exthStrings(EXTH_LANGUAGE), std::vector<std::string>{"en-gb"});
    EXPECT_EQ(reader.exthStrings(EXTH_PUBLISHINGDATE), std::vector<std::string>{"2026-12-15"});
    EXPECT_EQ(reader.exthStrings(EXTH_SUBJECT), std::vector<std::string>{"none"});
    EXPECT_EQ(reader.exthStrings(EXTH_DOCTYPE), std::vector<std::string>{"PDOC"});
    // Reading starts right behind the opening body tag; 6 is the length of "<body>".
    EXPECT_EQ(reader.exthNumber(EXTH_STARTREADING), book.text.find("<body>") + 6);

    // The record list ends with FLIS, FCIS (holding the text length) and EOF.
    std::vector<const MOBIPdbRecord*> records;
    for (const MOBIPdbRecord* r = m->rec; r; r = r->next)
        records.push_back(r);
    // The checks below index back from the end with unsigned arithmetic, which would wrap round on
    // a shorter list.
    ASSERT_GE(records.size(), 4u);
    // Record data has no terminating zero, so exactly four bytes are taken for the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(records[records.size() - 3]->data), 4), "FLIS");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(records[records.size() - 2]->data), 4), "FCIS");
    EXPECT_EQ(u32At(records[records.size() - 2], 20), book.text.size());
    EXPECT_EQ(records.back()->size, 4u);
    EXPECT_EQ(u32At(records.back(), 0), 0xE98E0D0Au);
    // The header names these records by their position in the whole list, counted from record 0,
    // which is also their index in this vector.
    EXPECT_EQ(*m->mh->flis_index, records.size() - 3);
    EXPECT_EQ(*m->mh->fcis_index, records.size() - 2);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i]->uid, 2 * i);
}

TEST(BookTest, TheSamePackageGetsTheSameUniqueId)
{
    TestPackage package;
    package.addPage("page-1.html", "<p>Same</p>");
    // Whole files can be compared because buildOrFail fixes the timestamp; a time taken from the
    // clock could make two builds differ.
    const BuiltBook first = buildOrFail(package);
    const BuiltBook second = buildOrFail(package);
    EXPECT_EQ(first.file, second.file);
    TestPackage other;
    other.addPage("page-1.html", "<p>Different</p>");
    const BuiltBook third = buildOrFail(other);
    // Both temporary readers live until the end of this full expression, so the ids are still
    // valid while they are compared.
    EXPECT_NE(MobiReader(first.file).data()->mh->uid[0], MobiReader(third.file).data()->mh->uid[0]);
}

// Carries no state of its own; it exists so that the test body below runs once for each
// compression.
class TextRoundTripTest : public ::testing::TestWithParam<Compression>
{
};

TEST_P(TextRoundTripTest, ReaderGetsBackExactlyTheSerialisedText)
{
    // Characters of 1 to 4 bytes in a rhythm that makes record boundaries
    // fall inside every kind of character, including 4-byte ones.
    TestPackage package;
    std::string paragraphs;
    for (int i = 0; i < 300; ++i)
        paragraphs +=
            "<p>Line " + std::to_string(i) + ": a\u00e4\u20ac\U0001F642 caf\u00e9 &amp; &lt;tag&gt;&nbsp;</p>\r\n";
    // Long runs of one character size, shifted by 0 to 7 bytes, so that
    // boundaries cut 2-, 3- and 4-byte characters after every possible byte.
    for (const std::string character : {"\u00e4", "\u20ac", "\U0001F642"})
        for (int shift = 0; shift < 8; ++shift) {
            paragraphs += "<p>" + std::string(static_cast<std::size_t>(shift), 'x');
            // Stepping by the character's size makes each run about 9000 bytes whatever the
            // character: 4500, 3000 or 2250 of them. That spans at least two 4096-byte boundaries.
            // As 4096 is a multiple of 2 and 4, boundaries within a run cut those characters at
            // the same place, and it takes the shifts to move the cut.
            for (int i = 0; i < 9000; i += static_cast<int>(character.size()))
                paragraphs += character;
            paragraphs += "</p>\r\n";
        }
    package.addPage("page-1.html", paragraphs);
    package.addPage("page-2.html", "<p>The end \U0001F600</p>");
    const BuiltBook book = buildOrFail(package, GetParam());

    // Collects the cuts that really occur. For each boundary the loop looks 1 to 3 bytes back for
    // a lead byte whose character is longer than that distance. A 4-byte character starting at
    // 4094 is found with `back` 2, since 4 > 2, and is recorded as {4, 2}.
    std::set<std::pair<int, std::size_t>> cuts; // (character length, bytes before the boundary)
    for (std::size_t boundary = 4096; boundary < book.text.size(); boundary += 4096)
        for (std::size_t back = 1; back <= 3; ++back) {
            const auto lead = static_cast<unsigned char>(book.text[boundary - back]);
            // Continuation bytes (0x80 to 0xBF) fall through to length 1, which is not greater
            // than any `back`, so they add no cut.
            const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > static_cast<int>(back))
                cuts.insert({length, back});
        }
    // This checks the test's own input. These six are all the ways to split a 2-, 3- or 4-byte
    // character; if an edit to the text lost one, the round trip could pass without having tried
    // it.
    for (const auto& cut : {std::pair<int, std::size_t>{2, 1}, {3, 1}, {3, 2}, {4, 1}, {4, 2}, {4, 3}})
        EXPECT_TRUE(cuts.count(cut)) << "no boundary cuts a " << cut.first << "-byte character after " << cut.second;

    MobiReader reader(book.file);
    ASSERT_TRUE(reader.loaded());
    EXPECT_EQ(reader.data()->rh->compression_type, GetParam() == Compression::PalmDoc ? 2 : 1);
    const std::string text = reader.text();
    ASSERT_EQ(text.size(), book.text.size());
    // Compared as a plain condition so that a mismatch does not print two texts of over 200,000
    // bytes each.
    EXPECT_TRUE(text == book.text);
    // The escapes for markup characters stay as they were written, while the named no-break space
    // has become the character itself.
    EXPECT_NE(text.find("a\u00e4\u20ac\U0001F642 caf\u00e9 &amp; &lt;tag&gt;\u00a0"), std::string::npos);
    EXPECT_NE(text.find("<mbp:pagebreak/>"), std::string::npos);
}

// The lambda supplies the readable end of each test name; GoogleTest accepts only letters, digits
// and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Compressions, TextRoundTripTest, ::testing::Values(Compression::PalmDoc, Compression::None),
                         [](const auto& info) { return info.param == Compression::PalmDoc ? "PalmDoc" : "Stored"; });

TEST(BookTest, LinksAndTargetsLandOnTagStarts)
{
    TestPackage package;
    package.addPage("page-1.html", "<p><a id=\"page-1\"></a></p>\r\n"
                                   "<p>To <a href=\"page-3.html#page-3\">page three</a>, "
                                   "<a href=\"#mid\">the middle</a>, <a href=\"page-3.html#nowhere\">a lost anchor</a> "
                                   "and <a href=\"http://example.org/?a=1&amp;b=2\">outside</a>.</p>\r\n"
                                   "<p>Before <span id=\"mid\">middle</span> after.</p>\r\n");
    package.addPage("page-3.html",
                    "<p><a id=\"page-3\"></a></p>\r\n<p>Third</p>\r\n<div id=\"block\"><p>In a div</p></div>");
    std::vector<std::string> diagnostics;
    const BuiltBook book = buildOrFail(package, Compression::PalmDoc, &diagnostics);
    // Comparing the whole list also shows that the two links that resolve and the external one
    // give no warning.
    EXPECT_EQ(diagnostics, std::vector<std::string>{"Warning: page-1.html: link target 'page-3.html#nowhere' not "
                                                    "found; the link goes to the start of page-3.html"});

    MobiReader reader(book.file);
    const std::string text = reader.text();
    const auto targets = fileposTargets(text);
    // Four links went in, but the external one keeps its href. The targets come in text order:
    // page three, the middle, the lost anchor.
    ASSERT_EQ(targets.size(), 3u);
    for (std::size_t target : targets) {
        // Stops the test before an offset beyond the end is used to index the text; substr would
        // throw on it.
        ASSERT_LT(target, text.size());
        EXPECT_EQ(text[target], '<') << "filepos " << target << " lands in \"" << text.substr(target, 20) << "\"";
    }
    // page-3's anchor paragraph starts right after the page break; the lost
    // anchor falls back to that same place, the start of page-3.html.
    const std::size_t pageBreak = text.find("<mbp:pagebreak/>");
    EXPECT_EQ(targets[0], pageBreak + std::string("<mbp:pagebreak/>").size());
    EXPECT_EQ(targets[2], targets[0]);
    // The span's id is mid-paragraph: an empty anchor tag marks the place.
    EXPECT_EQ(text.substr(targets[1], 13), "<a></a>middle");
    EXPECT_NE(text.find("<a href=\"http://example.org/?a=1&amp;b=2\">outside</a>"), std::string::npos);
}

TEST(BookTest, ManyEmptyTargetsInOneParagraphAllLandOnItsTag)
{
    // Each empty anchor moves before the paragraph that has no text yet; a
    // paragraph full of them (as some converters write) must still put
    // every one of them there, and in one pass over the flow.
    constexpr int kTargets = 3000;
    std::string anchors;
    for (int i = 0; i < kTargets; ++i)
        anchors += "<a id=\"t" + std::to_string(i) + "\"></a>";
    TestPackage package;
    package.addPage("page-1.html",
                    "<p>Before</p><div><p>" + anchors + "Words</p></div><p>After <a id=\"late\"></a>end</p>");
    package.addPage("page-2.html", "<p><a href=\"page-1.html#t0\">first</a> <a href=\"page-1.html#t1500\">middle</a> "
                                   "<a href=\"page-1.html#t2999\">last</a> <a href=\"page-1.html#late\">late</a></p>");
    const BuiltBook book = buildOrFail(package);

    const std::string text = MobiReader(book.file).text();
    // Four links sample the 3001 anchors: the first, a middle and the last of the crowd, then the
    // one that follows some text.
    const auto targets = fileposTargets(text);
    ASSERT_EQ(targets.size(), 4u);
    // The crowded paragraph opens its div with no text in between, so the targets move out past
    // both start tags, and the expected place is the div's tag rather than the paragraph's.
    const std::size_t block = text.find("<div");
    ASSERT_NE(block, std::string::npos);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(targets[i], block) << "target " << i << " lands in \"" << text.substr(targets[i], 20) << "\"";
    // "After " already stands before this anchor, so it cannot move to the paragraph's start
    // without skipping text, and a mark stays in place.
    EXPECT_EQ(text.substr(targets[3], 10), "<a></a>end");
    EXPECT_EQ(text.find("<a></a>Words"), std::string::npos) << "the targets need no mark inside the text";
}

TEST(BookTest, NonLinearDocumentsComeAfterTheLinearOnes)
{
    // The notes are added first but flagged as non-linear by the last argument, so keeping the
    // order of addition would fail the test.
    TestPackage package;
    package.addPage("notes.html", "<p>Notes</p>", false);
    package.addPage("page-1.html", "<p>Body</p>");
    const BuiltBook book = buildOrFail(package);
    EXPECT_LT(book.text.find("Body"), book.text.find("Notes"));
}

TEST(BookTest, FlatTableOfContentsPointsAtEachPageFile)
{
    TestPackage package;
    // The gaps in the numbering show that labels come from the file names and not from a count.
    // Each page holds over 4096 bytes of text, so the entries do not share one text record.
    for (int page : {1, 4, 9})
        package.addPage("page-" + std::to_string(page) + ".html", "<p><a id=\"page-" + std::to_string(page) +
                                                                      "\"></a></p>\r\n<p>" + std::string(5000, 'x') +
                                                                      "</p>");
    const BuiltBook book = buildOrFail(package);
    MobiReader reader(book.file);
    ASSERT_TRUE(reader.loaded());
    const auto toc = reader.toc();
    ASSERT_TRUE(toc);
    ASSERT_EQ(toc->size(), 3u);
    const std::string text = reader.text();
    const std::vector<std::string> labels = {"page-1", "page-4", "page-9"};
    const std::size_t bodyEnd = text.find("</body>");
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& entry = (*toc)[i];
        EXPECT_EQ(entry.label, labels[i]);
        EXPECT_EQ(entry.depth, 0u);
        EXPECT_EQ(text[entry.offset], '<');
        // Entries cover the body without gaps: each one runs up to the start of the next, and the
        // last up to the closing body tag.
        const std::size_t next = i + 1 < 3 ? (*toc)[i + 1].offset : bodyEnd;
        EXPECT_EQ(entry.offset + entry.length, next);
    }
    EXPECT_EQ((*toc)[0].offset, text.find("<body>") + 6);
    // The 16 characters before the second entry are the page break, which therefore counts towards
    // the length of the first.
    EXPECT_EQ(text.substr((*toc)[1].offset - 16, 16), "<mbp:pagebreak/>");
}

TEST(BookTest, NestedTableOfContentsKeepsItsTree)
{
    TestPackage package;
    package.addPage("ch1.html", "<h1 id=\"c1\">One</h1><p id=\"s11\">1.1</p><p id=\"s12\">1.2</p>");
    package.addPage("ch2.html", "<h1 id=\"c2\">Two</h1><p id=\"s21\">2.1</p>");
    package.setNavigation(
        {{"Chapter 1", "ch1.html", {{"Section 1.1", "ch1.html#s11", {}}, {"Section 1.2", "ch1.html#s12", {}}}},
         {"Chapter 2", "ch2.html#c2", {{"Section 2.1", "ch2.html#s21", {}}}}});
    const BuiltBook book = buildOrFail(package);
    MobiReader reader(book.file);
    const auto toc = reader.toc();
    ASSERT_TRUE(toc);
    ASSERT_EQ(toc->size(), 5u);
    // All chapters first, then the sections, each pointing at its parent.
    const std::vector<std::string> labels = {"Chapter 1", "Chapter 2", "Section 1.1", "Section 1.2", "Section 2.1"};
    // Parents are indexes into the same flat list, with -1 for a top-level entry: sections 1.1 and
    // 1.2 point at entry 0, section 2.1 at entry 1.
    const std::vector<long> parents = {-1, -1, 0, 0, 1};
    const std::string text = reader.text();
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ((*toc)[i].label, labels[i]);
        EXPECT_EQ((*toc)[i].parent, parents[i]) << labels[i];
        EXPECT_EQ((*toc)[i].depth, i < 2 ? 0u : 1u);
        EXPECT_EQ(text[(*toc)[i].offset], '<');
    }
    // Children are given as a first and last index, which works because the sections of one
    // chapter stand next to each other. Chapter 2 has a single section, so both of its indexes are
    // 4.
    EXPECT_EQ((*toc)[0].firstChild, 2);
    EXPECT_EQ((*toc)[0].lastChild, 3);
    EXPECT_EQ((*toc)[1].firstChild, 4);
    EXPECT_EQ((*toc)[1].lastChild, 4);
    EXPECT_EQ(text.substr((*toc)[3].offset, 3), "<p ");
    // The text is searched for a short way behind the tag, so the check does not depend on which
    // attributes the paragraph carries.
    EXPECT_NE(text.substr((*toc)[3].offset, 60).find(">1.2<"), std::string::npos);
}

TEST(BookTest, ABookWithoutTableOfContentsHasNoIndexAndNoIndexData)
{
    TestPackage package;
    package.addPage("page-1.html", "<p>Alone</p>");
    package.setNavigation({});
    const BuiltBook book = buildOrFail(package);
    MobiReader reader(book.file);
    ASSERT_TRUE(reader.loaded());
    EXPECT_EQ(*reader.data()->mh->ncx_index, MOBI_NOTSET);
    // With no index the second flag bit is gone. The text must still read back exactly, which
    // checks that the flags agree with what really trails each text record.
    EXPECT_EQ(*reader.data()->mh->extra_flags, 1u);
    EXPECT_EQ(reader.text(), book.text);
}

TEST(PalmDatabaseNameTest, IsAsciiAndShort)
{
    EXPECT_EQ(palmDatabaseName("Test Book Ünïcode"), "Test_Book_Unicode");
    // Nothing in this title has an ASCII form, so the name falls back to the same word as an empty
    // title.
    EXPECT_EQ(palmDatabaseName("日本語"), "Untitled");
    // The name field of a Palm database is 32 bytes including its terminating zero, which leaves
    // 31 for characters.
    EXPECT_EQ(palmDatabaseName(std::string(40, 'a')), std::string(31, 'a'));
    EXPECT_EQ(palmDatabaseName(""), "Untitled");
}

} // namespace

namespace
{

TEST(BookTest, LargeTableOfContentsSpreadsOverSeveralIndexAndLabelRecords)
{
    // 6000 entries with long labels need two INDX data records and four
    // CNCX records; libmobi refuses the whole book if their counts disagree.
    constexpr int kEntries = 6000;
    TestPackage package;
    std::string body;
    std::vector<TestNavPoint> navigation;
    for (int i = 0; i < kEntries; ++i) {
        // Each entry gets a paragraph with its own id, so that a label paired with the wrong
        // offset shows up in the sampled checks below.
        body += "<p id=\"e" + std::to_string(i) + "\">Entry " + std::to_string(i) + "</p>";
        navigation.push_back({"Entry number " + std::to_string(i) + " with a label long enough to fill records",
                              "page-1.html#e" + std::to_string(i),
                              {}});
    }
    package.addPage("page-1.html", body);
    package.setNavigation(navigation);
    const BuiltBook book = buildOrFail(package);
    EXPECT_EQ(book.toc.size(), static_cast<std::size_t>(kEntries));

    MobiReader reader(book.file);
    ASSERT_TRUE(reader.loaded());
    const MOBIPdbRecord* header = mobi_get_record_by_seqnumber(reader.data(), *reader.data()->mh->ncx_index);
    ASSERT_TRUE(header);
    EXPECT_EQ(u32At(header, 24), 2u) << "INDX data records";
    // The labels add up to about 347,000 bytes, far beyond one record. A lower bound leaves open
    // how tightly they are packed, whereas the count of data records above is exact.
    EXPECT_GE(u32At(header, 52), 4u) << "CNCX records";
    const auto toc = reader.toc();
    ASSERT_TRUE(toc);
    ASSERT_EQ(toc->size(), static_cast<std::size_t>(kEntries));
    const std::string text = reader.text();
    for (int i : {0, 1, 2999, 4500, kEntries - 1}) {
        const auto& entry = (*toc)[static_cast<std::size_t>(i)];
        EXPECT_EQ(entry.label, "Entry number " + std::to_string(i) + " with a label long enough to fill records");
        EXPECT_EQ(text.substr(entry.offset, 3), "<p ");
        // The closing "<" in the pattern keeps entry 1 from matching "Entry 10" and the like.
        EXPECT_NE(text.substr(entry.offset, 80).find(">Entry " + std::to_string(i) + "<"), std::string::npos);
    }
}

} // namespace

// A right-to-left book: both parts tell the reader to turn its pages the
// other way, and the MOBI 6 part, whose readers know no CSS direction,
// keeps each paragraph's direction with right alignment (a centred one
// stays centred).
TEST(BookTest, ARightToLeftBookTurnsItsPagesTheOtherWayAndAlignsRight)
{
    TestPackage package;
    package.setStyles("p{text-align: justify;}\r\np.c{text-align:center;}\r\n");
    package.setPageProgression("rtl");
    package.addPage("page-1.html", "<p dir=\"rtl\">\u0641\u0627\u0631\u0633\u06CC</p>\r\n"
                                   "<div dir=\"rtl\"><p class=\"c\">\u0639\u0646\u0648\u0627\u0646</p></div>\r\n"
                                   "<p>Latin</p>\r\n");
    // The options are filled in by hand because buildOrFail has no way to ask for a joint book,
    // the kind that holds both parts read below.
    folvara::mobi::BuildOptions options;
    options.joint = true;
    options.timestamp = 1'800'000'000;
    const BuiltBook book = buildWithOptionsOrFail(package, options);
    for (const MobiPart part : {MobiPart::Mobi6, MobiPart::Kf8}) {
        MobiReader reader(book.file, part);
        ASSERT_TRUE(reader.loaded());
        EXPECT_EQ(reader.exthText(EXTH_PAGEDIR), "rtl") << static_cast<int>(part);
    }
    EXPECT_NE(book.text.find("<p dir=\"rtl\" align=\"right\""), std::string::npos) << book.text;
    // The direction was set on the div and the centring by a class; both must arrive on the
    // paragraph itself.
    EXPECT_NE(book.text.find("<p dir=\"rtl\" align=\"center\""), std::string::npos) << book.text;
    // The paragraph without a direction keeps the justified alignment of the style sheet, so right
    // alignment follows the paragraph's direction and not the page progression of the book.
    EXPECT_NE(book.text.find("<p align=\"justify\""), std::string::npos) << book.text;
}
