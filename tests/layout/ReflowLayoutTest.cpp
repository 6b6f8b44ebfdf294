// SPDX-License-Identifier: AGPL-3.0-or-later
// The reflow layout on hand-built pages: how lines become paragraphs and
// headings, where the rules meet (a hyphen at a page break, a footnote in a
// paragraph that runs on, a running header above it), columns, pictures,
// right-to-left lines and code listings.
#include "tests/layout/PageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace layout_test;

// Body text is Times 10 on a 12-unit pitch; each character is 5 units wide,
// so the full lines below (29 to 31 characters) end near x = 222.
constexpr float Left = 72;
constexpr float Indent = 15;
constexpr float Pitch = 12;

float Row(int n)
{
    return 120 + Pitch * static_cast<float>(n);
}

// Where column n of a code line in Courier 10 (5 units a character) stands.
float Column(int n)
{
    return Left + 5 * static_cast<float>(n);
}

std::u32string Reversed(std::u32string text)
{
    std::reverse(text.begin(), text.end());
    return text;
}

struct Case {
    const char* name;
    std::vector<PageBuilder> (*pages)(const Styles&);
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

class ReflowCases : public testing::TestWithParam<Case>
{
};

TEST_P(ReflowCases, GiveTheFlowingText)
{
    const Styles styles;
    EXPECT_EQ(LayOut(GetParam().pages(styles)), GetParam().expected);
}

const Case cases[] = {
    {"IndentAndShortLineEndParagraphs",
     [](const Styles& s) {
         PageBuilder page;
         page.Line(Left + Indent, Row(0), U"It rained on the first day,", s.body)
             .Line(Left, Row(1), U"and the river rose over banks", s.body)
             .Line(Left, Row(2), U"nobody had built.", s.body)
             .Line(Left + Indent, Row(3), U"By noon the mill was empty", s.body)
             .Line(Left, Row(4), U"and dry.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>It rained on the first day, and the river rose over banks nobody had built.</p>\n"
     "<p>By noon the mill was empty and dry.</p>\n"},
    {"GapBetweenUnindentedParagraphs",
     [](const Styles& s) {
         PageBuilder page;
         page.Line(Left, Row(0), U"The first block of text runs", s.body)
             .Line(Left, Row(1), U"to its end right at the edge.", s.body)
             .Line(Left, Row(3), U"The second block begins after", s.body)
             .Line(Left, Row(4), U"a blank line of its own, here.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The first block of text runs to its end right at the edge.</p>\n"
     "<p>The second block begins after a blank line of its own, here.</p>\n"},
    {"HyphenInsideAWordIsDropped",
     [](const Styles& s) {
         PageBuilder page;
         page.Line(Left, Row(0), U"Careful and patient data manip-", s.body)
             .Line(Left, Row(1), U"ulation took the whole winter.", s.body)
             .Line(Left, Row(2), U"Then spring.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>Careful and patient data manipulation took the whole winter. Then spring.</p>\n"},
    {"CompoundKeepsItsHyphen",
     [](const Styles& s) {
         PageBuilder page;
         page.Line(Left, Row(0), U"It was a well-known tale in the", s.body)
             .Line(Left, Row(1), U"valley, and each child was well-", s.body)
             .Line(Left, Row(2), U"known to the old ferryman too.", s.body)
             .Line(Left, Row(3), U"He told it.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>It was a well-known tale in the valley, and each child was well-known to the old ferryman too. He "
     "told it.</p>\n"},
    {"SoftHyphenIsDropped",
     [](const Styles& s) {
         PageBuilder page;
         page.Line(Left, Row(0), U"They walked along the slow ri\u00AD", s.body)
             .Line(Left, Row(1), U"ver until the light was gone.", s.body)
             .Line(Left, Row(2), U"Home at last.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>They walked along the slow river until the light was gone. Home at last.</p>\n"},
    {"loose-line-under-a-term-stays-whole",
     [](const Styles& s) {
         // A definition's first line is set loosely, its widest gap where a
         // line of the definition above happens to end; the line under it
         // runs across that gap, so the gap is a word space.
         PageBuilder page;
         page.Line(Left, Row(0), U"-t", s.body)
             .Line(Left + 20, Row(1), U"Tests them.", s.body)
             .Line(Left, Row(2), U"-f", s.body)
             .Line(Left + 20, Row(3), U"Forces it.", s.body)
             .Line(Left + 20 + 5 * 16 + 10, Row(3), U"Also breaks", s.body)
             .Line(Left + 20, Row(4), U"links that it would keep.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>-t</p>\n<p>Tests them.</p>\n<p>-f</p>\n<p>Forces it. Also breaks links that it would keep.</p>\n"},
    {"overfull-line-sets-no-edge",
     [](const Styles& s) {
         // One line of the page runs past the margin (TeX could not break
         // it); the full lines still end at the margin.
         PageBuilder page;
         page.Line(Left, Row(0), U"The mill stood by the weir for", s.body)
             .Line(Left, Row(1), U"a hundred years, long before a", s.body)
             .Line(Left, Row(2), U"miller thought to move it all.", s.body)
             .Line(Left + Indent, Row(3), U"Its wheel: \"sluice~\\gate{ax:1}\"", s.body)
             .Line(Left, Row(4), U"turned with the seasons.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The mill stood by the weir for a hundred years, long before a miller thought to move it all.</p>\n"
     "<p>Its wheel: \"sluice~\\gate{ax:1}\" turned with the seasons.</p>\n"},
    {"one-line-item-among-hanging-items",
     [](const Styles& s) {
         // Options and their text, each hanging under its option: an item
         // of one line that does not fill it ends where the next option
         // begins at the options' place, though that option's first word
         // would not have fitted after it.
         PageBuilder page;
         page.Line(Left, Row(0), U"centertags (the default) Sets", s.body)
             .Line(Left + 20, Row(1), U"the number in the middle.", s.body)
             .Line(Left, Row(2), U"intlimits Like sumlimits.", s.body)
             .Line(Left, Row(3), U"nointlimits (the default) Puts", s.body)
             .Line(Left + 20, Row(4), U"the limits beside the sign.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>centertags (the default) Sets the number in the middle.</p>\n<p>intlimits Like sumlimits.</p>\n"
     "<p>nointlimits (the default) Puts the limits beside the sign.</p>\n"},
    {"lines-ending-at-one-edge-are-full",
     [](const Styles& s) {
         // Rows of a table the layout does not know as one run past the
         // text's edge; the lines of the paragraph under it end at one
         // place and are full.
         PageBuilder page;
         page.Line(Left, Row(0), U"The plain arrow: a double arrow, heavy.", s.body)
             .Line(Left, Row(1), U"The plain line: a fermion or electron.", s.body)
             .Line(Left, Row(2), U"The wiggly line: a boson or photon.", s.body)
             .Line(Left, Row(4), U"The supported options stand in", s.body)
             .Line(Left, Row(5), U"the table. The outcome of mat-", s.body)
             .Line(Left, Row(6), U"ches that differ is left unde-", s.body)
             .Line(Left, Row(7), U"fined.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The plain arrow: a double arrow, heavy. The plain line: a fermion or electron. The wiggly line: a "
     "boson or photon.</p>\n"
     "<p>The supported options stand in the table. The outcome of matches that differ is left undefined.</p>\n"},
    {"short-line-mostly-in-small-capitals",
     [](const Styles& s) {
         // The paragraph's last line holds one word in small capitals, which
         // makes up most of its letters: it still ends the paragraph.
         PageBuilder page;
         page.Line(Left, Row(0), U"The hash functions were set by", s.body)
             .Line(Left, Row(1), U"the institute to take the role", s.body)
             .Line(Left, Row(2), U"for", s.body)
             .Line(Left + 18, Row(2), U"SHA1.", s.small)
             .Line(Left + Indent, Row(3), U"It is the default.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The hash functions were set by the institute to take the role for SHA1.</p>\n"
     "<p>It is the default.</p>\n"},
    {"notes-in-the-margin",
     [](const Styles& s) {
         // Version notes stand in the margin beside the lines they are
         // about, two of them lined up: each follows the paragraph, which
         // runs on past them.
         PageBuilder page;
         page.Line(Left, Row(0), U"The mill stood by the weir for", s.body)
             .Line(Left, Row(1), U"a hundred years, long before a", s.body)
             .Line(Left - 40, Row(1), U"v3.00", s.small)
             .Line(Left, Row(2), U"miller thought to move it all.", s.body)
             .Line(Left, Row(3), U"The wheel turns the stone, and", s.body)
             .Line(Left - 40, Row(3), U"v3.12", s.small)
             .Line(Left, Row(4), U"the stone grinds all the grain", s.body)
             .Line(Left, Row(5), U"that the farmers of the valley", s.body)
             .Line(Left, Row(6), U"bring down the road each week,", s.body)
             .Line(Left, Row(7), U"in carts and on their backs in", s.body)
             .Line(Left, Row(8), U"sacks that the miller weighs.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The mill stood by the weir for a hundred years, long before a miller thought to move it all. The "
     "wheel turns the stone, and the stone grinds all the grain that the farmers of the valley bring down the "
     "road each week, in carts and on their backs in sacks that the miller weighs.</p>\n<p>v3.00</p>\n"
     "<p>v3.12</p>\n"},
    {"label-in-the-margin-opens-its-paragraph",
     [](const Styles& s) {
         // The name a paragraph describes stands out in the margin on its
         // first line; the paragraph's later lines go on at the column's
         // start.
         PageBuilder page;
         page.Line(Left, Row(0), U"The mill has a ledger for each", s.body)
             .Line(Left, Row(1), U"year of its work, kept by its", s.body)
             .Line(Left, Row(2), U"keeper.", s.body)
             .Line(Left - 66, Row(3), U"fmfgraph env", s.body)
             .Line(Left, Row(3), U"The environment holds a single", s.body)
             .Line(Left, Row(4), U"diagram, which stands where an", s.body)
             .Line(Left, Row(5), U"environment is.", s.body)
             .Line(Left, Row(6), U"Each diagram has a width and a", s.body)
             .Line(Left, Row(7), U"height, in units of the length", s.body)
             .Line(Left, Row(8), U"that the page sets for them, a", s.body)
             .Line(Left, Row(9), U"length.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The mill has a ledger for each year of its work, kept by its keeper.</p>\n"
     "<p>fmfgraph env The environment holds a single diagram, which stands where an environment is.</p>\n"
     "<p>Each diagram has a width and a height, in units of the length that the page sets for them, a length.</p>\n"},
    {"bold-terms-with-hanging-text-are-no-headings",
     [](const Styles& s) {
         // A manual page: its sections and subsections are bold lines
         // further out than the options, bold too, whose text hangs under
         // them. The options are terms, not headings.
         const float term = Left + 36, text = Left + 72;
         PageBuilder page;
         page.Line(Left, Row(0), U"OPTIONS", s.bold)
             .Line(Left + 15, Row(1), U"Operation modifiers", s.bold)
             .Line(term, Row(2), U"--check-device", s.bold)
             .Line(text, Row(3), U"Checks the device numbers.", s.body)
             .Line(term, Row(4), U"--verbose", s.bold)
             .Line(text, Row(5), U"Lists the files it reads.", s.body);
         return std::vector{page};
     },
     "[1]\n<h1>OPTIONS</h1>\n<h1>Operation modifiers</h1>\n<p>--check-device</p>\n"
     "<p>Checks the device numbers.</p>\n<p>--verbose</p>\n<p>Lists the files it reads.</p>\n"},
    {"definition-text-far-in-runs-on",
     [](const Styles& s) {
         // A manual page: each option's text stands far in from the column's
         // start, under its option. A text of two lines, and one that runs
         // over the page break, are each one paragraph; a full line that
         // starts far in is no short line.
         const float term = Left + 36, text = Left + 72;
         PageBuilder first, second;
         first.Line(Left, Row(0), U"OPTIONS", s.bold)
             .Line(term, Row(1), U"-t, --list", s.body)
             .Line(text, Row(2), U"Lists the contents of the ar-", s.body)
             .Line(text, Row(3), U"chive.", s.body)
             .Line(term, Row(4), U"-u, --update", s.body)
             .Line(text, Row(5), U"Adds the files that are newer", s.body)
             .Line(text, Row(6), U"than their copies made during", s.body);
         second.Line(text, Row(0), U"the last run.", s.body)
             .Line(term, Row(1), U"-v, --verbose", s.body)
             .Line(text, Row(2), U"Lists each file that it reads", s.body)
             .Line(text, Row(3), U"or writes.", s.body);
         return std::vector{first, second};
     },
     "[1]\n<h1>OPTIONS</h1>\n<p>-t, --list</p>\n<p>Lists the contents of the archive.</p>\n"
     "<p>-u, --update</p>\n<p>Adds the files that are newer than their copies made during [2]the last run.</p>\n"
     "<p>-v, --verbose</p>\n<p>Lists each file that it reads or writes.</p>\n"},
    {"NameInCapitalsBrokenAtAHyphenIsOneWord",
     [](const Styles& s) {
         PageBuilder page;
         page.Line(Left, Row(0), U"The files are passed on to Fc-", s.body)
             .Line(Left, Row(1), U"ConfigLoadAndParse, as in Jean-", s.body)
             .Line(Left, Row(2), U"Paul street the house said so.", s.body)
             .Line(Left, Row(3), U"Done.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The files are passed on to FcConfigLoadAndParse, as in Jean-Paul street the house said so. "
     "Done.</p>\n"},
    {"LineBrokenAfterAHyphenBeforeASignGoesOnWithoutASpace",
     [](const Styles& s) {
         PageBuilder page;
         page.Line(Left, Row(0), U"The cache files are in .cache-", s.body)
             .Line(Left, Row(1), U"<version> from the years 1996-", s.body)
             .Line(Left, Row(2), U"2019, and the rest is a dash -", s.body)
             .Line(Left, Row(3), U"as here it stands apart, too.", s.body)
             .Line(Left, Row(4), U"End.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The cache files are in .cache-<version> from the years 1996-2019, and the rest is a dash - as here "
     "it stands apart, too. End.</p>\n"},
    {"ParagraphRunsOverAPageUnderAHeaderWithPageNumbers",
     [](const Styles& s) {
         PageBuilder first, second;
         first.Line(Left + 40, 40, U"THE RIVER", s.body)
             .Line(Left + Indent, Row(0), U"The boats came down at dawn,", s.body)
             .Line(Left, Row(1), U"loaded with grain and timber", s.body)
             .Line(Left, Row(2), U"for the towns along the manip-", s.body)
             .Line(Left + 70, 770, U"1", s.body);
         second.Line(Left + 40, 40, U"THE RIVER", s.body)
             .Line(Left, Row(0), U"ulated shore, and left by dusk.", s.body)
             .Line(Left, Row(1), U"No one waved.", s.body)
             .Line(Left + 70, 770, U"2", s.body);
         return std::vector{first, second};
     },
     "[1]\n<p>The boats came down at dawn, loaded with grain and timber for the towns along the "
     "manip[2]ulated shore, and left by dusk. No one waved.</p>\n"},
    {"FootnoteFollowsTheParagraphItInterrupts",
     [](const Styles& s) {
         PageBuilder first, second;
         first.Line(Left + Indent, Row(0), U"The ferry crossed twice a day", s.body)
             .Line(Left, Row(1), U"in summer and once in winter,", s.body)
             .Line(Left, Row(2), U"when the ice allowed it at all", s.body)
             .Line(Left, 740, U"1 A note on the ferry.", s.small);
         second.Line(Left, Row(0), U"and the ferryman was sober.", s.body)
             .Line(Left + Indent, Row(1), U"Then it sank.", s.body);
         return std::vector{first, second};
     },
     "[1]\n<p>The ferry crossed twice a day in summer and once in winter, when the ice allowed it at all [2]and the "
     "ferryman was sober.</p>\n<p>1 A note on the ferry.</p>\n<p>Then it sank.</p>\n"},
    {"ALineOfLeaderDotsAloneAmongTheNotesIsNoLine",
     [](const Styles& s) {
         // Taken off as a leader, the dots leave a line with no text.
         PageBuilder page;
         page.Line(Left + Indent, Row(0), U"The ferry crossed twice a day.", s.body)
             .Line(Left, 728, U"1 A note on the ferry.", s.small)
             .Line(Left, 740, U". . . . . . . . . . . .", s.small);
         return std::vector{page};
     },
     "[1]\n<p>The ferry crossed twice a day.</p>\n<p>1 A note on the ferry.</p>\n"},
    {"ColumnsReadOneAfterTheOtherUnderAFullWidthTitle",
     [](const Styles& s) {
         PageBuilder page;
         page.Line(150, 80, U"On Rivers and Mills", s.large);
         const float right = 300;
         page.Line(Left + Indent, Row(0), U"Left column opens here and", s.body)
             .Line(right, Row(0), U"the right column goes on with", s.body)
             .Line(Left, Row(1), U"its first paragraph runs on", s.body)
             .Line(right, Row(1), U"the same paragraph to its end.", s.body)
             .Line(Left, Row(2), U"down the column, line by line", s.body)
             .Line(right + Indent, Row(2), U"A new paragraph starts", s.body)
             .Line(Left, Row(3), U"until it reaches the bottom;", s.body)
             .Line(right, Row(3), U"here.", s.body);
         return std::vector{page};
     },
     "[1]\n<h1>On Rivers and Mills</h1>\n<p>Left column opens here and its first paragraph runs on down the column, "
     "line by line until it reaches the bottom; the right column goes on with the same paragraph to its end.</p>\n"
     "<p>A new paragraph starts here.</p>\n"},
    {"byline-under-the-title",
     [](const Styles& s) {
         // A title, then its author and her place centred under it, set
         // smaller than the title but larger than the body: a line each,
         // no heading. A heading of that size further on is one.
         PageBuilder page;
         page.Line(182, 80, U"Bees on a Hillside", s.larger)
             .Line(228, 110, U"Maren Olsby", s.large)
             .Line(196, 130, U"Upland Apiary Trust", s.large)
             .Line(Left, Row(4), U"Most advice on siting hives assumes a sheltered garden or an orchard in a valley,",
                   s.body)
             .Line(Left, Row(5), U"far from the wind.", s.body)
             .Line(Left, Row(7), U"Walls", s.large)
             .Line(Left, Row(9), U"Stone walls are cheap where stone lies in every field, and farmers mend them.",
                   s.body);
         return std::vector{page};
     },
     "[1]\n<h1 centred>Bees on a Hillside</h1>\n<p centred>Maren Olsby</p>\n<p centred>Upland Apiary Trust</p>\n"
     "<p>Most advice on siting hives assumes a sheltered garden or an orchard in a valley, far from the wind.</p>\n"
     "<h2>Walls</h2>\n<p>Stone walls are cheap where stone lies in every field, and farmers mend them.</p>\n"},
    {"author-and-date-under-the-title",
     [](const Styles& s) {
         // As LaTeX sets a title by default: the author and the date, a line
         // each, centred and larger than the text; the abstract's bold
         // heading under them is a heading.
         PageBuilder page;
         page.Line(182, 80, U"Bees on a Hillside", s.larger)
             .Line(236, 110, U"Maren Olsby", s.large)
             .Line(212, 142, U"March 3, 2025", s.large)
             .Line(242, 160, U"Abstract", s.bold)
             .Line(Left, Row(4), U"Most advice on siting hives assumes a sheltered garden or an orchard in a valley,",
                   s.body)
             .Line(Left, Row(5), U"far from the wind.", s.body);
         return std::vector{page};
     },
     "[1]\n<h1 centred>Bees on a Hillside</h1>\n<p centred>Maren Olsby</p>\n<p centred>March 3, 2025</p>\n<h3 "
     "centred>Abstract</h3>\n"
     "<p>Most advice on siting hives assumes a sheltered garden or an orchard in a valley, far from the wind.</p>\n"},
    {"short-last-lines-beside-a-centred-title",
     [](const Styles& s) {
         // One column under a centred title, author and date; the short
         // last lines of its paragraphs end left of where those begin. The
         // strip of white between them is no gutter: most of the page's
         // lines run across it.
         PageBuilder page;
         page.Line(216, 80, U"Bibliographies", s.large)
             .Line(207, 100, U"Oren Smith, Upland College", s.body)
             .Line(204, 112, U"The eighth of February 1988", s.body);
         const char32_t* full[] = {U"This note tells how to write a database of references for the typesetting",
                                   U"program and how to choose a style for the list of references; read it after",
                                   U"the manual of the program, which says how to cite the entries in the text",
                                   U"and where the list goes, and keep both of them at hand while you write the"};
         const char32_t* last[] = {U"first entries.", U"second entries.", U"third entries."};
         int row = 3;
         for (const char32_t* end : last) {
             for (int line = 0; line < 4; ++line)
                 page.Line(line == 0 ? Left + Indent : Left, Row(row++), full[line], s.body);
             page.Line(Left, Row(row++), end, s.body);
         }
         return std::vector{page};
     },
     "[1]\n<h1 centred>Bibliographies</h1>\n<p centred>Oren Smith, Upland College</p>\n<p centred>The eighth of "
     "February 1988</p>\n"
     "<p>This note tells how to write a database of references for the typesetting program and how to choose a "
     "style for the list of references; read it after the manual of the program, which says how to cite the entries "
     "in the text and where the list goes, and keep both of them at hand while you write the first entries.</p>\n"
     "<p>This note tells how to write a database of references for the typesetting program and how to choose a "
     "style for the list of references; read it after the manual of the program, which says how to cite the entries "
     "in the text and where the list goes, and keep both of them at hand while you write the second entries.</p>\n"
     "<p>This note tells how to write a database of references for the typesetting program and how to choose a "
     "style for the list of references; read it after the manual of the program, which says how to cite the entries "
     "in the text and where the list goes, and keep both of them at hand while you write the third entries.</p>\n"},
    {"centred-block-off-the-columns-middle",
     [](const Styles& s) {
         // A title page centred on the paper, with a line off to one side
         // that puts its text's middle elsewhere: the lines that share their
         // middle are centred, and run on as a centred block does.
         PageBuilder page;
         const auto centred = [&](float y, const std::u32string& text, const TextStyle* style, float perCharacter) {
             page.Line(200 - perCharacter * static_cast<float>(text.size()) / 2, y, text, style);
         };
         centred(Row(0), U"Producing Books", s.larger, 10);
         centred(Row(2), U"with a Mill", s.larger, 10);
         centred(Row(5), U"Groff is free software, you can", s.body, 5);
         centred(Row(6), U"share it under the licence", s.body, 5);
         centred(Row(7), U"of the foundation.", s.body, 5);
         centred(Row(10), U"You should have got a copy.", s.body, 5);
         page.Line(400, Row(13), U"Draft", s.body);
         return std::vector{page};
     },
     "[1]\n<h1 centred>Producing Books with a Mill</h1>\n"
     "<p centred>Groff is free software, you can share it under the licence of the foundation.</p>\n"
     "<p centred>You should have got a copy.</p>\n<p>Draft</p>\n"},
    {"HeadingsRankBySizeAndBoldness",
     [](const Styles& s) {
         PageBuilder page;
         page.Line(Left, Row(0), U"Part One", s.larger)
             .Line(Left, Row(3), U"The Valley", s.large)
             .Line(Left, Row(5), U"Mills", s.bold)
             .Line(Left, Row(6), U"There were three mills on the", s.body)
             .Line(Left, Row(7), U"river, each older than the one", s.body)
             .Line(Left, Row(8), U"before.", s.body);
         return std::vector{page};
     },
     "[1]\n<h1>Part One</h1>\n<h2>The Valley</h2>\n<h3>Mills</h3>\n"
     "<p>There were three mills on the river, each older than the one before.</p>\n"},
    {"TableOfContentsRowsLoseTheirLeaders",
     [](const Styles& s) {
         // Each row: its entry, then leader dots out at the column's end; an
         // ellipsis of a sentence is no leader. A row that says what the
         // running header says is still a row.
         PageBuilder contents, first, second;
         contents.Line(Left, Row(0), U"Contents", s.large)
             .Line(Left, Row(2), U"1. The River", s.body)
             .Line(300, Row(2), U". . . . . . . . . . 2", s.body)
             .Line(Left, Row(3), U"2. How to use it", s.body)
             .Line(250, Row(3), U"\u2026\u2026\u2026\u2026 12", s.body)
             .Line(Left, Row(4), U"Preface ..................... xiv", s.body)
             .Line(Left, Row(5), U"Index", s.body)
             .Line(300, Row(5), U". . . . . . . . . . .", s.body)
             .Line(Left, Row(7), U"And then there were four....", s.body);
         first.Line(Left + 40, 40, U"THE RIVER", s.body).Line(Left, Row(0), U"The boats came down.", s.body);
         second.Line(Left + 40, 40, U"THE RIVER", s.body).Line(Left, Row(0), U"No one waved.", s.body);
         return std::vector{contents, first, second};
     },
     "[1]\n<h1>Contents</h1>\n<p>1. The River 2</p>\n<p>2. How to use it 12</p>\n<p>Preface xiv</p>\n"
     "<p>Index</p>\n<p>And then there were four....</p>\n[2]\n<p>The boats came down. [3]No one waved.</p>\n"},
    {"ListItemsWithHangingLines",
     [](const Styles& s) {
         PageBuilder page;
         page.Line(Left, Row(0), U"\u2022 grain from the upper farms", s.body)
             .Line(Left + 10, Row(1), U"and the hills beyond them", s.body)
             .Line(Left, Row(2), U"\u2022 timber from the forest", s.body)
             .Line(Left, Row(3), U"\u2022 salt.", s.body);
         return std::vector{page};
     },
     "[1]\n<p list1>\u2022 grain from the upper farms and the hills beyond them</p>\n<p list1>\u2022 timber from "
     "the forest</p>\n<p list1>\u2022 salt.</p>\n"},
    {"RightToLeftLineInReadingOrder",
     [](const Styles& s) {
         PageBuilder page;
         // Drawn left to right as it shows: the number keeps its own order.
         page.Line(Left, Row(0), U"2024 " + Reversed(U"\u0633\u0644\u0627\u0645 \u0639\u0627\u0645"), s.body);
         return std::vector{page};
     },
     "[1]\n<p rtl>\u0633\u0644\u0627\u0645 \u0639\u0627\u0645 2024</p>\n"},
    {"rtl-contents-with-arabic-indic-numbers",
     [](const Styles& s) {
         // Drawn left to right as they show: each row's page number, in
         // Arabic-Indic digits, at the left end of its leader; the pages
         // after it carry such numbers at their foot.
         const std::u32string mills = U"\u0637\u0627\u062d\u0648\u0646", river = U"\u0646\u0647\u0631";
         std::vector<PageBuilder> pages(3);
         pages[0]
             .Line(Left, Row(0), U"\u0662 . . . . . . . . . . . . " + Reversed(mills), s.body)
             .Line(Left, Row(1), U"\u0663", s.body)
             .Line(Left + 15, Row(1), U". . . . . . . . . . . . " + Reversed(river), s.body)
             .Line(Left + 70, 770, U"\u0661", s.body);
         pages[1].Line(Left, Row(0), Reversed(mills), s.body).Line(Left + 70, 770, U"\u0662", s.body);
         pages[2].Line(Left, Row(0), Reversed(river), s.large).Line(Left + 70, 770, U"\u0663", s.body);
         return pages;
     },
     "[1]\n<p rtl>\u0637\u0627\u062d\u0648\u0646 \u0662</p>\n<p rtl>\u0646\u0647\u0631 \u0663</p>\n"
     "[2]\n<p rtl>\u0637\u0627\u062d\u0648\u0646</p>\n[3]\n<h1 rtl>\u0646\u0647\u0631</h1>\n"},
    {"rtl-front-matter-numbered-in-abjad-letters",
     [](const Styles& s) {
         // Front matter numbers its pages with the letters of the abjad
         // (alif, ba, jim): at each page's foot and in the contents.
         const std::u32string mills = U"\u0637\u0627\u062d\u0648\u0646", river = U"\u0646\u0647\u0631";
         std::vector<PageBuilder> pages(3);
         pages[0]
             .Line(Left, Row(0), U"\u0628 . . . . . . . . . . . . " + Reversed(mills), s.body)
             .Line(Left, Row(1), U"\u062C . . . . . . . . . . . . " + Reversed(river), s.body)
             .Line(Left + 70, 770, U"\u0627", s.body);
         pages[1].Line(Left, Row(0), Reversed(mills), s.body).Line(Left + 70, 770, U"\u0628", s.body);
         pages[2].Line(Left, Row(0), Reversed(river), s.large).Line(Left + 70, 770, U"\u062C", s.body);
         return pages;
     },
     "[1]\n<p rtl>\u0637\u0627\u062d\u0648\u0646 \u0628</p>\n<p rtl>\u0646\u0647\u0631 \u062C</p>\n"
     "[2]\n<p rtl>\u0637\u0627\u062d\u0648\u0646</p>\n[3]\n<h1 rtl>\u0646\u0647\u0631</h1>\n"},
    {"caption-under-a-figure-atop-the-next-page",
     [](const Styles& s) {
         // A paragraph runs on past a figure set at the top of the next
         // page: the figure and its caption follow the paragraph.
         PageBuilder first, second;
         first.Line(Left + Indent, Row(0), U"The mill stood by the weir for a", s.body)
             .Line(Left, Row(1), U"hundred years, long before anybody", s.body)
             .Line(Left, Row(2), U"thought to move it to the ford or", s.body);
         second.Image(1, Rect{Left + 20, Row(0), Left + 150, Row(8)})
             .Line(Left, Row(9), U"Figure 1: The old mill, drawn by its", s.body)
             .Line(Left, Row(10), U"last miller.", s.body)
             .Line(Left, Row(11), U"to build a new one by the bridge.", s.body)
             .Line(Left + Indent, Row(12), U"The wheel still turns.", s.body);
         return std::vector{first, second};
     },
     "[1]\n<p>The mill stood by the weir for a hundred years, long before anybody thought to move it to the ford or "
     "[2]to build a new one by the bridge.</p>\n<img 1>\n<p>Figure 1: The old mill, drawn by its last miller.</p>\n"
     "<p>The wheel still turns.</p>\n"},
    {"rtl-list-of-figures-with-numbers-apart",
     [](const Styles& s) {
         // Drawn left to right as they show: the page number, then the
         // leader and the title, and the figure's number apart at the right
         // end, where white runs down between it and the titles.
         const std::u32string mills = U"\u0637\u0627\u062d\u0648\u0646", river = U"\u0646\u0647\u0631";
         PageBuilder page;
         page.Line(Left, Row(0), U"\u06F7", s.body)
             .Line(Left + 25, Row(0), U". . . . . . . . . . . . " + Reversed(mills), s.body)
             .Line(Left + 200, Row(0), U"\u06F1.\u06F1", s.body)
             .Line(Left, Row(1), U"\u06F9", s.body)
             .Line(Left + 25, Row(1), U". . . . . . . . . . . . . . " + Reversed(river), s.body)
             .Line(Left + 200, Row(1), U"\u06F2.\u06F1", s.body)
             .Line(Left, Row(2), U"\u06F9", s.body)
             .Line(Left + 25, Row(2), U". . . . . . . . . . . . " + Reversed(mills), s.body)
             .Line(Left + 200, Row(2), U"\u06F3.\u06F1", s.body);
         return std::vector{page};
     },
     "[1]\n<p rtl>\u06F1.\u06F1 \u0637\u0627\u062d\u0648\u0646 \u06F7</p>\n"
     "<p rtl>\u06F2.\u06F1 \u0646\u0647\u0631 \u06F9</p>\n<p rtl>\u06F3.\u06F1 \u0637\u0627\u062d\u0648\u0646 "
     "\u06F9</p>\n"},
    {"listing-with-small-line-numbers-in-the-margin",
     [](const Styles& s) {
         // A package's documented source: each code line's number set small
         // out in the margin, where white runs down beside the code.
         PageBuilder page;
         page.Line(Left, Row(0), U"The code begins here, with the options of the package.", s.body);
         // Line 11 is empty: its number stands alone.
         const char32_t* code[] = {U"\\newif\\ifmills", U"", U"\\DeclareOption{mills}{", U"  \\millstrue}"};
         for (int row = 0; row < 4; ++row) {
             page.Line(Left - 30, Row(row + 1), std::u32string(U"1") + static_cast<char32_t>(U'0' + row), s.subscript);
             if (*code[row])
                 page.Line(Left, Row(row + 1), code[row], s.code);
         }
         page.Line(Left, Row(5), U"And that is all there is to it.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The code begins here, with the options of the package.</p>\n<code>10     \\newif\\ifmills\n11\n"
     "12     \\DeclareOption{mills}{\n13       \\millstrue}</code>\n<p>And that is all there is to it.</p>\n"},
    {"caption-over-a-table-atop-the-next-page",
     [](const Styles& s) {
         // A paragraph runs on past a table set at the top of the next
         // page under its caption: the caption and the table follow the
         // paragraph.
         PageBuilder first, second;
         first.Line(Left + Indent, Row(0), U"The mill stood by the weir for a", s.body)
             .Line(Left, Row(1), U"hundred years, long before anybody", s.body)
             .Line(Left, Row(2), U"thought to move it to the ford or", s.body);
         second.Line(Left + 30, Row(0), U"Table 1: The grain.", s.body);
         const char32_t* rows[][3] = {
             {U"Season", U"Wheat", U"Rye"}, {U"First", U"41", U"30"}, {U"Second", U"38", U"24"}};
         for (int row = 0; row < 3; ++row)
             second.Line(Left + 10, Row(row + 2), rows[row][0], s.body)
                 .Line(Left + 70, Row(row + 2), rows[row][1], s.body)
                 .Line(Left + 120, Row(row + 2), rows[row][2], s.body);
         second.Line(Left, Row(6), U"to build a new one by the bridge.", s.body)
             .Line(Left + Indent, Row(7), U"The wheel still turns.", s.body);
         return std::vector{first, second};
     },
     "[1]\n<p>The mill stood by the weir for a hundred years, long before anybody thought to move it to the ford or "
     "[2]to build a new one by the bridge.</p>\n<p centred>Table 1: The grain.</p>\n"
     "<table>Season | Wheat | Rye / First | 41 | 30 / Second | 38 | 24</table>\n<p>The wheel still turns.</p>\n"},
    {"SubscriptStaysInsideItsWord",
     [](const Styles& s) {
         PageBuilder page;
         page.Pieces(Left, Row(0), {{U"Water is H", s.body, 0}, {U"2", s.subscript, -2}, {U"O, always.", s.body, 0}});
         return std::vector{page};
     },
     "[1]\n<p>Water is H2O, always.</p>\n"},
    {"PicturesStayBetweenParagraphs",
     [](const Styles& s) {
         PageBuilder first, second;
         first.Line(Left, Row(0), U"A short paragraph.", s.body)
             .Image(1, Rect{Left, Row(1), 200, Row(8)})
             .Line(Left + Indent, Row(10), U"The mill wheel turned all", s.body)
             .Line(Left, Row(11), U"night long without a single", s.body)
             .Image(2, Rect{Left, Row(13), 200, Row(20)});
         second.Line(Left, Row(0), U"pause, and by morning it was", s.body).Line(Left, Row(1), U"done.", s.body);
         return std::vector{first, second};
     },
     "[1]\n<p>A short paragraph.</p>\n<img 1>\n<p>The mill wheel turned all night long without a single [2]pause, "
     "and by morning it was done.</p>\n<img 2>\n"},
    {"equation-numbers-beside-formulas",
     [](const Styles& s) {
         // A display formula is drawn as a picture; its number stays text at
         // the right, near the page's top or not: no page number, no list label.
         PageBuilder page;
         page.Line(Left, Row(0), U"The roots of the equation follow from", s.body)
             .Image(1, Rect{Left + 100, Row(1), 300, Row(3)})
             .Line(440, Row(2), U"(1)", s.body)
             .Line(Left, Row(4), U"and the energy of a body at rest is", s.body)
             .Image(2, Rect{Left + 100, Row(5), 300, Row(7)})
             .Line(440, Row(6), U"(2)", s.body)
             .Line(Left, Row(8), U"which ends the section.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The roots of the equation follow from</p>\n<img 1>\n<p>(1)</p>\n<p>and the energy of a body at rest "
     "is</p>\n<img 2>\n<p>(2)</p>\n<p>which ends the section.</p>\n"},
    {"decimal-at-the-top-is-no-page-number",
     [](const Styles& s) {
         // A table at the page's very top, as tbl sets it: "12.5" is a
         // measure, not a page number, and its row stays.
         constexpr float Top = 62, Cell = 247, Second = 308;
         PageBuilder page;
         page.Line(Cell, Top, U"Station", s.body)
             .Line(Second, Top, U"Flow", s.body)
             .Line(Cell, Top + Pitch, U"Upper weir      12.5", s.body)
             .Line(Cell, Top + 2 * Pitch, U"Lower mill      9.75", s.body)
             .Line(97, Top + 4 * Pitch, U"The last paragraph closes the document.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>Station</p>\n<p>Flow</p>\n<p>Upper weir</p>\n<p>12.5</p>\n<p>Lower mill</p>\n<p>9.75</p>\n<p>The last "
     "paragraph closes the document.</p>\n"},
    {"CodeKeepsItsLinesAndColumns",
     [](const Styles& s) {
         // Words placed one by one, as TeX and groff set them, with no blank
         // between them; one line with its blanks, as most producers draw them.
         PageBuilder page;
         page.Line(Left, Row(0), U"The listing below sets a and b.", s.body)
             .Line(Column(2), Row(1), U"int a = 1;", s.code)
             .Line(Column(16), Row(1), U"// one", s.code)
             .Line(Column(2), Row(2), U"long", s.code)
             .Line(Column(7), Row(2), U"bb", s.code)
             .Line(Column(10), Row(2), U"=", s.code)
             .Line(Column(12), Row(2), U"22;", s.code)
             .Line(Column(16), Row(2), U"//", s.code)
             .Line(Column(19), Row(2), U"two", s.code)
             .Line(Column(6), Row(3), U"return", s.code)
             .Line(Column(13), Row(3), U"a;", s.code)
             .Line(Column(0), Row(4), U"}  done", s.code)
             .Line(Left, Row(5), U"After the listing the text goes", s.body)
             .Line(Left, Row(6), U"on as before, in its own way.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The listing below sets a and b.</p>\n"
     "<code>  int a = 1;    // one\n  long bb = 22; // two\n      return a;\n}  done</code>\n"
     "<p>After the listing the text goes on as before, in its own way.</p>\n"},
    {"CodeBlockRunsOverAPageBreak",
     [](const Styles& s) {
         PageBuilder first, second;
         first.Line(Left, Row(0), U"The loop runs until the queue is", s.body)
             .Line(Left, Row(1), U"empty, as the following shows:", s.body)
             .Line(Column(0), Row(2), U"while (!queue.empty()) {", s.code)
             .Line(Column(4), Row(3), U"take(queue);", s.code);
         // The even page's margin is wider.
         const float shift = 18;
         second.Line(Column(4) + shift, Row(0), U"wait();", s.code)
             .Line(Column(0) + shift, Row(1), U"}", s.code)
             .Line(Left + shift, Row(2), U"Each turn takes one item and then", s.body)
             .Line(Left + shift, Row(3), U"waits for the next one to come.", s.body);
         return std::vector{first, second};
     },
     "[1]\n<p>The loop runs until the queue is empty, as the following shows:</p>\n"
     "<code>while (!queue.empty()) {\n    take(queue);\n[2]    wait();\n}</code>\n"
     "<p>Each turn takes one item and then waits for the next one to come.</p>\n"},
    {"loose-justified-line",
     [](const Styles& s) {
         // A narrow justified column: the second line has three words spread
         // over its width, each gap wider than the gutter of a page.
         PageBuilder page;
         page.Line(Left + Indent, Row(0), U"The stubborn old ferryman", s.body)
             .Line(Left, Row(1), U"crossed", s.body)
             .Line(Left + 55, Row(1), U"the", s.body)
             .Line(Left + 90, Row(1), U"river", s.body)
             .Line(Left + 135, Row(1), U"again", s.body)
             .Line(Left, Row(2), U"and again, year after year.", s.body)
             .Line(Left + Indent, Row(3), U"Nobody thanked him.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The stubborn old ferryman crossed the river again and again, year after year.</p>\n"
     "<p>Nobody thanked him.</p>\n"},
    {"hanging-list-label",
     [](const Styles& s) {
         // Each label stands off its text, all at one place: the gap runs
         // down the list like a gutter, but a label keeps to its item.
         PageBuilder page;
         const float text = Left + 25;
         page.Line(Left, Row(0), U"1.", s.body)
             .Line(text, Row(0), U"The first item runs on", s.body)
             .Line(text, Row(1), U"over a second line.", s.body)
             .Line(Left, Row(2), U"2.", s.body)
             .Line(text, Row(2), U"The second item.", s.body)
             .Line(Left, Row(3), U"b)", s.body)
             .Line(text, Row(3), U"A lettered one.", s.body)
             .Line(Left + 25, Row(4), U"iv.", s.body)
             .Line(text + 25, Row(4), U"A nested item.", s.body);
         return std::vector{page};
     },
     "[1]\n<p list1>1. The first item runs on over a second line.</p>\n<p list1>2. The second item.</p>\n"
     "<p list1>b) A lettered one.</p>\n<p list2>iv. A nested item.</p>\n"},
    {"item-line-that-looks-centred",
     [](const Styles& s) {
         // A short last line of an item stands about as far from the
         // column's end as its text stands from the column's start: it
         // still hangs under its item, no centred line.
         PageBuilder page;
         const float text = Left + 25;
         page.Line(Left, Row(0), U"The mill works in three steps,", s.body)
             .Line(Left, Row(1), U"each in a room of its own:", s.body)
             .Line(Left + 10, Row(2), U"\u2022", s.body)
             .Line(text, Row(2), U"The wheel turns the stone", s.body)
             .Line(text, Row(3), U"and grinds it fine.", s.body)
             .Line(Left + 10, Row(4), U"\u2022", s.body)
             .Line(text, Row(4), U"The sieve sorts the flour.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The mill works in three steps, each in a room of its own:</p>\n"
     "<p list1>\u2022 The wheel turns the stone and grinds it fine.</p>\n<p list1>\u2022 The sieve sorts the "
     "flour.</p>\n"},
    {"rtl-without-space-glyphs",
     [](const Styles& s) {
         // Words placed one by one with no space glyph, right to left, with
         // vowel marks and a zero-width non-joiner inside them.
         PageBuilder page;
         page.Placed(
             Left, Row(0),
             Reversed(
                 U"\u0633\u064E\u0644\u0627\u0645 \u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \u0639\u0627\u0645"),
             s.body, 3);
         return std::vector{page};
     },
     "[1]\n<p rtl>\u0633\u064E\u0644\u0627\u0645 \u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 "
     "\u0639\u0627\u0645</p>\n"},
    {"unmapped-mark-stays-after-its-letter",
     [](const Styles& s) {
         // A mark without a Unicode mapping (the hamza over a final heh)
         // drawn over its letter, a little right of the letter's middle: it
         // follows the letter, inside the word.
         PageBuilder page;
         page.Placed(Left, Row(0), Reversed(U"\u062F\u0627\u0645\u0646\u0647 \u06A9\u0648\u0647"), s.body, 3)
             .Mark(Left + 20.6f, Row(0), U'\uFFFD', s.body);
         return std::vector{page};
     },
     "[1]\n<p rtl>\u062F\u0627\u0645\u0646\u0647\uFFFD \u06A9\u0648\u0647</p>\n"},
    {"WordsPlacedWithoutSpacesLeftToRight",
     [](const Styles& s) {
         PageBuilder page;
         page.Placed(Left, Row(0), U"Each word placed alone.", s.body, 3);
         return std::vector{page};
     },
     "[1]\n<p>Each word placed alone.</p>\n"},
    {"diagonal-watermark-over-columns",
     [](const Styles& s) {
         // A light grey word drawn across both columns, and a dark one
         // drawn at an angle in the margin, which is read after the text.
         PageBuilder page;
         const float right = 300;
         page.Slanted(100, 400, U"DRAFT COPY", s.watermark, 20)
             .Line(Left + Indent, Row(0), U"Left column opens here and", s.body)
             .Line(right, Row(0), U"the right column goes on with", s.body)
             .Line(Left, Row(1), U"its first paragraph runs on", s.body)
             .Line(right, Row(1), U"the same paragraph to its end.", s.body)
             .Line(Left, Row(2), U"down the column, line by line", s.body)
             .Line(right + Indent, Row(2), U"A new paragraph starts", s.body)
             .Line(Left, Row(3), U"until it reaches the bottom;", s.body)
             .Line(right, Row(3), U"here.", s.body)
             .Slanted(500, 700, U"Margin", s.dark, 8);
         return std::vector{page};
     },
     "[1]\n<p>Left column opens here and its first paragraph runs on down the column, "
     "line by line until it reaches the bottom; the right column goes on with the same paragraph to its end.</p>\n"
     "<p>A new paragraph starts here.</p>\n<h1>Margin</h1>\n"},
    {"light-watermark-across-pages",
     [](const Styles& s) {
         // A light grey word set level across both columns of every page,
         // at the same place: a watermark, left out, and no bridge between
         // the columns. Light text on one page only stays.
         std::vector<PageBuilder> pages(3);
         const float right = 300;
         const std::u32string words[] = {U"rain", U"wind", U"snow"};
         for (int i = 0; i < 3; ++i) {
             const std::u32string& w = words[i];
             pages[i]
                 .Line(120, Row(1) + 10, U"CONFIDENTIAL", s.watermark)
                 .Line(Left, Row(0), U"In " + w + U" the left column opens", s.body)
                 .Line(right, Row(0), U"and the right " + w + U" column goes", s.body)
                 .Line(Left, Row(1), U"its first " + w + U" paragraph runs on", s.body)
                 .Line(right, Row(1), U"on with the same " + w + U" paragraph", s.body)
                 .Line(Left, Row(2), U"down the " + w + U" column, line by", s.body)
                 .Line(right, Row(2), U"to its end, and its " + w + U" word", s.body)
                 .Line(Left, Row(3), U"line until " + w + U" reaches the end;", s.body)
                 .Line(right, Row(3), U"is " + w + U".", s.body);
         }
         pages.emplace_back().Line(Left, Row(0), U"Seen once", s.watermark);
         return pages;
     },
     "[1]\n<p>In rain the left column opens its first rain paragraph runs on down the rain column, line by line until "
     "rain reaches the end; and the right rain column goes on with the same rain paragraph to its end, and its rain "
     "word is rain.</p>\n[2]\n<p>In wind the left column opens its first wind paragraph runs on down the wind column, "
     "line by line until wind reaches the end; and the right wind column goes on with the same wind paragraph to its "
     "end, and its wind word is wind.</p>\n[3]\n<p>In snow the left column opens its first snow paragraph runs on "
     "down the snow column, line by line until snow reaches the end; and the right snow column goes on with the same "
     "snow paragraph to its end, and its snow word is snow.</p>\n[4]\n<h1>Seen once</h1>\n"},
    {"definition-kind-at-the-right-margin",
     [](const Styles& s) {
         // Definitions of a reference manual, each with its kind in
         // brackets at the right margin; the labels line up from row to row
         // but stand in their lines. A definition ends at its label; its
         // description follows, set in.
         PageBuilder page;
         const float label = Left + 260;
         page.Line(Left, Row(0), U"void mill_open (struct mill *m)", s.body)
             .Line(label, Row(0), U"[Function]", s.body)
             .Line(Left, Row(1), U"void mill_close (struct mill *m)", s.body)
             .Line(label, Row(1), U"[Function]", s.body)
             .Line(Left, Row(2), U"int mill_turn (struct mill *m)", s.body)
             .Line(label, Row(2), U"[Function]", s.body)
             .Line(Left + 20, Row(3), U"These open, close and turn the wheel of the mill by the", s.body)
             .Line(Left + 20, Row(4), U"weir; the last gives its speed.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>void mill_open (struct mill *m) [Function]</p>\n<p>void mill_close (struct mill *m) [Function]</p>\n"
     "<p>int mill_turn (struct mill *m) [Function]</p>\n"
     "<p>These open, close and turn the wheel of the mill by the weir; the last gives its speed.</p>\n"},
    {"definition-kind-at-the-top-of-each-page",
     [](const Styles& s) {
         // Each page of a reference opens with a definition whose kind
         // stands at the right margin: the kind recurs at the top of every
         // page, the definition does not, and both stay.
         const char32_t* names[3][2] = {{U"void mill_open (struct mill *m)", U"Opens the sluice."},
                                        {U"void mill_close (struct mill *m)", U"Shuts the gate."},
                                        {U"int mill_turn (struct mill *m)", U"Gives the speed."}};
         std::vector<PageBuilder> pages;
         for (const auto& name : names) {
             PageBuilder& page = pages.emplace_back();
             page.Line(Left, Row(0), name[0], s.body)
                 .Line(Left + 260, Row(0), U"[Function]", s.body)
                 .Line(Left + 20, Row(1), name[1], s.body);
         }
         return pages;
     },
     "[1]\n<p>void mill_open (struct mill *m) [Function]</p>\n<p>Opens the sluice.</p>\n"
     "[2]\n<p>void mill_close (struct mill *m) [Function]</p>\n<p>Shuts the gate.</p>\n"
     "[3]\n<p>int mill_turn (struct mill *m) [Function]</p>\n<p>Gives the speed.</p>\n"},
    {"ruled-table",
     [](const Styles& s) {
         // A table of five rows and three columns between two paragraphs,
         // two cells left empty, one of them in the first row; the rules
         // between its rows are drawings, which the layout does not see.
         PageBuilder page;
         page.Line(Left, Row(0), U"The mills of the valley were these:", s.body);
         const float columns[] = {Left, Left + 90, Left + 170};
         const char32_t* cells[5][3] = {{U"Mill", U"Built", U""},
                                        {U"Upper", U"1702", U"2"},
                                        {U"Lower", U"1745", U""},
                                        {U"Old Ford", U"1688", U"3"},
                                        {U"Weir", U"1790", U"1"}};
         for (int row = 0; row < 5; ++row)
             for (int column = 0; column < 3; ++column)
                 if (*cells[row][column])
                     page.Line(columns[column], Row(2 + row) + 3 * static_cast<float>(row), cells[row][column], s.body);
         page.Line(Left, Row(9), U"All of them ground grain.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The mills of the valley were these:</p>\n"
     "<table>Mill | Built |  / Upper | 1702 | 2 / Lower | 1745 |  / Old Ford | 1688 | 3 / Weir | 1790 | 1</table>\n"
     "<p>All of them ground grain.</p>\n"},
    {"table-inside-one-column",
     [](const Styles& s) {
         // A small table in the right column of two, level with lines of
         // the left one: its rows hold its own cells only, and the left
         // column reads on around it.
         PageBuilder page;
         const float right = 300;
         const char32_t* leftColumn[] = {U"The hives stood in two rows", U"along the wall, and each one",
                                         U"was weighed at every visit",  U"from the spring to the first",
                                         U"frost of the autumn, when",   U"the keepers closed them up."};
         for (int row = 0; row < 6; ++row)
             page.Line(Left, Row(row), leftColumn[row], s.body);
         page.Line(right + Indent, Row(0), U"The honey of each season was", s.body)
             .Line(right, Row(1), U"weighed as follows:", s.body);
         const char32_t* cells[3][3] = {{U"First", U"41", U"30"}, {U"Second", U"38", U"24"}, {U"Third", U"45", U"39"}};
         for (int row = 0; row < 3; ++row)
             for (int column = 0; column < 3; ++column)
                 page.Line(right + 10 + 50 * static_cast<float>(column), Row(2 + row), cells[row][column], s.body);
         page.Line(right, Row(5), U"The walls made the difference.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The hives stood in two rows along the wall, and each one was weighed at every visit from the spring "
     "to the first frost of the autumn, when the keepers closed them up.</p>\n"
     "<p>The honey of each season was weighed as follows:</p>\n"
     "<table>First | 41 | 30 / Second | 38 | 24 / Third | 45 | 39</table>\n<p>The walls made the difference.</p>\n"},
    {"table-at-the-top-of-a-column",
     [](const Styles& s) {
         // A table heads the right column, level with the left column's
         // heading and full lines: taken together they fill their rows as
         // columns of text do, so the page as a whole holds no table; the
         // right column does.
         PageBuilder page;
         const float right = Left + 160;
         const char32_t* leftColumn[] = {U"We describe a network of forty", U"ultrasonic snow depth sensors,",
                                         U"built from parts that cost less", U"than fifty euros, and compare",
                                         U"their readings with stakes."};
         page.Line(Left, Row(0), U"Abstract", s.bold);
         for (int row = 0; row < 5; ++row)
             page.Line(Left, Row(row + 1), leftColumn[row], s.body);
         const char32_t* cells[4][3] = {{U"Transect", U"Sites", U"Metres"},
                                        {U"Northern", U"22", U"850"},
                                        {U"Southern", U"18", U"870"},
                                        {U"Valleys", U"6", U"790"}};
         for (int row = 0; row < 4; ++row)
             for (int column = 0; column < 3; ++column)
                 page.Line(right + 10 + 50 * static_cast<float>(column), Row(row), cells[row][column], s.body);
         page.Line(right, Row(5), U"Table 1: The sites.", s.body)
             .Line(right, Row(6), U"The sensors stood along two long", s.body)
             .Line(right, Row(7), U"transects that crossed a valley", s.body)
             .Line(right, Row(8), U"from side to side.", s.body);
         return std::vector{page};
     },
     "[1]\n<h1>Abstract</h1>\n<p>We describe a network of forty ultrasonic snow depth sensors, built from parts that "
     "cost less than fifty euros, and compare their readings with stakes.</p>\n"
     "<table>Transect | Sites | Metres / Northern | 22 | 850 / Southern | 18 | 870 / Valleys | 6 | 790</table>\n"
     "<p>Table 1: The sites.</p>\n<p>The sensors stood along two long transects that crossed a valley from side to "
     "side.</p>\n"},
    {"authors-side-by-side-under-the-title",
     [](const Styles& s) {
         // Two authors on one baseline under the title, each over a column
         // of its own, set larger than the text: read with the title, before
         // the columns, and no headings.
         PageBuilder page;
         const float right = Left + 160;
         page.Line(Left + 92, 80, U"Snow on Masts", s.larger)
             .Line(Left + 40, 104, U"Ingrid Berg", s.large)
             .Line(right + 38, 104, U"Tomas Moe", s.large);
         const char32_t* leftColumn[] = {U"Snow depth is among the oldest", U"measurements in hydrology, yet",
                                         U"most mountain catchments still", U"rely on stakes."};
         const char32_t* rightColumn[] = {U"Over two winters the array took", U"a million readings on calm days",
                                          U"and on windy days that blew the", U"snow away."};
         for (int row = 0; row < 4; ++row)
             page.Line(Left, Row(row), leftColumn[row], s.body).Line(right, Row(row), rightColumn[row], s.body);
         return std::vector{page};
     },
     "[1]\n<h1 centred>Snow on Masts</h1>\n<p>Ingrid Berg</p>\n<p>Tomas Moe</p>\n"
     "<p>Snow depth is among the oldest measurements in hydrology, yet most mountain catchments still rely on "
     "stakes.</p>\n<p>Over two winters the array took a million readings on calm days and on windy days that blew "
     "the snow away.</p>\n"},
    {"table-wider-than-the-text",
     [](const Styles& s) {
         // The table's last column reaches far past the text's right edge:
         // the lines of the paragraph under it are still full.
         PageBuilder page;
         const float columns[] = {Left, Left + 90, Left + 170};
         const char32_t* cells[3][3] = {{U"Upper", U"1702", U"ground rye and barley for the upper farms"},
                                        {U"Lower", U"1745", U"ground wheat for the town and the abbey"},
                                        {U"Weir", U"1790", U"sawed the timber that came down the river"}};
         for (int row = 0; row < 3; ++row)
             for (int column = 0; column < 3; ++column)
                 page.Line(columns[column], Row(row), cells[row][column], s.body);
         page.Line(Left, Row(5), U"The boats came down at dawn,", s.body)
             .Line(Left, Row(6), U"loaded with grain and timber", s.body)
             .Line(Left, Row(7), U"for the towns along the river.", s.body);
         return std::vector{page};
     },
     "[1]\n<table>Upper | 1702 | ground rye and barley for the upper farms / Lower | 1745 | ground wheat for the "
     "town and the abbey / Weir | 1790 | sawed the timber that came down the river</table>\n"
     "<p>The boats came down at dawn, loaded with grain and timber for the towns along the river.</p>\n"},
    {"small-print-under-a-title-is-no-footnote",
     [](const Styles& s) {
         // The book's body text is set at 10; a licence page under a title
         // of two lines is set small all through: its lower half is the
         // page's own text, its list items whole, not footnotes, and the
         // title's lines stay together over the small print's pitch.
         PageBuilder first, second;
         first.Line(Left + Indent, Row(0), U"The boats came down at dawn,", s.body);
         for (int row = 1; row < 12; ++row)
             first.Line(Left, Row(row), row % 2 ? U"loaded with grain and timber" : U"for the towns along the river,",
                        s.body);
         first.Line(Left, Row(12), U"and left by dusk.", s.body);
         second.Line(Left, Row(0) - 20, U"The Licence of the River", s.large).Line(Left, Row(0), U"Book", s.large);
         const char32_t* lines[] = {U"Use of this book is free as these terms say:",
                                    U"\u2022 Copies of the text must keep this notice.",
                                    U"\u2022 The origin must not be hidden; if you use it in a",
                                    U"product, a word of thanks there is welcome but",
                                    U"not asked for.",
                                    U"\u2022 Altered copies must be marked as such.",
                                    U"\u2022 The name of the author may not be used.",
                                    U"No warranty is given of any kind."};
         const float at[] = {Left, Left + 2, Left + 2, Left + 10, Left + 10, Left + 2, Left + 2, Left};
         for (int row = 0; row < 8; ++row)
             second.Line(at[row], Row(2) + 10 * static_cast<float>(row), lines[row], s.small);
         return std::vector{first, second};
     },
     "[1]\n<p>The boats came down at dawn, loaded with grain and timber for the towns along the river, loaded with "
     "grain and timber for the towns along the river, loaded with grain and timber for the towns along the river, "
     "loaded with grain and timber for the towns along the river, loaded with grain and timber for the towns along "
     "the river, loaded with grain and timber and left by dusk.</p>\n"
     "[2]\n<h1>The Licence of the River Book</h1>\n<p>Use of this book is free as these terms say:</p>\n"
     "<p list1>\u2022 Copies of the text must keep this notice.</p>\n"
     "<p list1>\u2022 The origin must not be hidden; if you use it in a product, a word of thanks there is welcome "
     "but not asked for.</p>\n<p list1>\u2022 Altered copies must be marked as such.</p>\n"
     "<p list1>\u2022 The name of the author may not be used.</p>\n<p>No warranty is given of any kind.</p>\n"},
    {"two-column-table-beside-definitions",
     [](const Styles& s) {
         // A table of two columns, five rows of short cells apart by a wide
         // gap, and then a term with its definition beside it: the
         // definition runs on over lines of its own, so it is no table.
         PageBuilder page;
         page.Line(Left, Row(0), U"The flow at each mill was this:", s.body);
         const char32_t* cells[5][2] = {{U"Station", U"Flow"},
                                        {U"Upper weir", U"12.5"},
                                        {U"Lower mill", U"9.75"},
                                        {U"Old ford", U"7.25"},
                                        {U"The bridge", U"3.5"}};
         for (int row = 0; row < 5; ++row)
             for (int column = 0; column < 2; ++column)
                 page.Line(Left + 20 + 70 * static_cast<float>(column), Row(1 + row), cells[row][column], s.body);
         page.Line(Left, Row(7), U"weir", s.body)
             .Line(Left + 40, Row(7), U"a low wall built across a", s.body)
             .Line(Left + 40, Row(8), U"river to raise its water so", s.body)
             .Line(Left + 40, Row(9), U"that it can turn the wheel.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The flow at each mill was this:</p>\n"
     "<table>Station | Flow / Upper weir | 12.5 / Lower mill | 9.75 / Old ford | 7.25 / The bridge | 3.5</table>\n"
     "<p>weir</p>\n<p>a low wall built across a river to raise its water so that it can turn the wheel.</p>\n"},
    {"indented-abstract",
     [](const Styles& s) {
         // An abstract set in from both edges of the text: its lines end at
         // its own right edge, short of the column's, and still run on.
         // Short indented lines of a dialogue stay paragraphs of their own.
         PageBuilder page;
         page.Line(Left + 20, Row(0), U"A toolkit to convert", s.body)
             .Line(Left + 20, Row(1), U"old byte encodings to", s.body)
             .Line(Left + 20, Row(2), U"Unicode, and back to", s.body)
             .Line(Left + 20, Row(3), U"them again.", s.body)
             .Line(Left, Row(5), U"The package is built around an", s.body)
             .Line(Left, Row(6), U"easy mapping compiler and runs", s.body)
             .Line(Left, Row(7), U"everywhere.", s.body)
             .Line(Left + Indent, Row(8), U"Yes, he said.", s.body)
             .Line(Left + Indent, Row(9), U"No, she said.", s.body)
             .Line(Left + Indent, Row(10), U"Why?", s.body);
         return std::vector{page};
     },
     "[1]\n<p>A toolkit to convert old byte encodings to Unicode, and back to them again.</p>\n"
     "<p>The package is built around an easy mapping compiler and runs everywhere.</p>\n<p>Yes, he said.</p>\n"
     "<p>No, she said.</p>\n<p>Why?</p>\n"},
    {"keywords-beside-the-abstract",
     [](const Styles& s) {
         // Page 1 of a paper: a title, then an abstract across the left
         // column and part of the right one with a narrow column of
         // keywords beside it, then two columns. The keywords are a column
         // of their own, read after the abstract.
         PageBuilder page;
         page.Line(210, 80, U"Bees on a Hillside", s.large);
         const char32_t* abstract[] = {U"We report three seasons of keeping bees on an exposed hillside above a",
                                       U"sheep farm. Colonies behind low stone walls gathered more honey and",
                                       U"lost fewer foragers than colonies in the open, and the difference grew",
                                       U"with the wind."};
         for (int row = 0; row < 4; ++row)
             page.Line(Left, Row(row), abstract[row], s.body);
         page.Line(450, Row(0), U"Keywords: upland", s.body)
             .Line(450, Row(1), U"beekeeping, walls,", s.body)
             .Line(450, Row(2), U"honey yield.", s.body);
         const char32_t* columns[2][4] = {{U"Most advice on siting hives is", U"for a sheltered garden or an",
                                           U"orchard in a valley, far from", U"the wind."},
                                          {U"On an upland farm the only free", U"ground is often a slope in the",
                                           U"full force of the westerly wind", U"all the year."}};
         for (int row = 0; row < 4; ++row) {
             page.Line(Left, Row(6 + row), columns[0][row], s.body);
             page.Line(row == 0 ? 330 + Indent : 330, Row(6 + row), columns[1][row], s.body);
         }
         return std::vector{page};
     },
     "[1]\n<h1>Bees on a Hillside</h1>\n<p>We report three seasons of keeping bees on an exposed hillside above a "
     "sheep farm. Colonies behind low stone walls gathered more honey and lost fewer foragers than colonies in the "
     "open, and the difference grew with the wind.</p>\n<p>Keywords: upland beekeeping, walls, honey yield.</p>\n"
     "<p>Most advice on siting hives is for a sheltered garden or an orchard in a valley, far from the wind.</p>\n"
     "<p>On an upland farm the only free ground is often a slope in the full force of the westerly wind all the "
     "year.</p>\n"},
    {"three-column-sheet",
     [](const Styles& s) {
         // A landscape sheet in three narrow columns under a title that
         // stands over the middle one only.
         PageBuilder page(792, 612);
         page.Line(256.5f, 80, U"Walking Card", s.large);
         const float columns[] = {40, 222, 404};
         const char32_t* text[3][4] = {{U"The first column opens the sheet", U"and runs down its narrow measure",
                                        U"line after line until it comes", U"to its very end."},
                                       {U"The second column is a paragraph", U"that stands on its own beside the",
                                        U"first one and it goes on down to", U"the foot as well."},
                                       {U"The third column ends the sheet", U"with the last words of all, read",
                                        U"after the two before it as the", U"reader expects."}};
         for (int row = 0; row < 4; ++row)
             for (int column = 0; column < 3; ++column)
                 page.Line(columns[column], Row(row), text[column][row], s.body);
         return std::vector{page};
     },
     "[1]\n<h1 centred>Walking Card</h1>\n<p>The first column opens the sheet and runs down its narrow measure line "
     "after line "
     "until it comes to "
     "its very end.</p>\n<p>The second column is a paragraph that stands on its own beside the first one and it goes "
     "on down to the foot as well.</p>\n<p>The third column ends the sheet with the last words of all, read after "
     "the two before it as the reader expects.</p>\n"},
    {"short-last-line-under-a-paragraph-across-columns",
     [](const Styles& s) {
         // Under two columns, a paragraph across both ends in a line too
         // short to cross the gutter: it stays the paragraph's last line.
         PageBuilder page;
         const float right = Left + 175;
         page.Line(Left, Row(0), U"The left column opens with its", s.body)
             .Line(Left, Row(1), U"words and goes on down all the", s.body)
             .Line(Left, Row(2), U"page, line by line.", s.body)
             .Line(right, Row(0), U"The right column has its words", s.body)
             .Line(right, Row(1), U"and goes on with them down to", s.body)
             .Line(right, Row(2), U"its own end at the foot, here.", s.body)
             .Line(Left, Row(4), U"Under both columns a paragraph runs across the whole width of the", s.body)
             .Line(Left, Row(5), U"page, from the far left edge of the left column to the right edge", s.body)
             .Line(Left, Row(6), U"of the right column, and it ends with a short line that is set as", s.body)
             .Line(Left, Row(7), U"its last one.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The left column opens with its words and goes on down all the page, line by line.</p>\n"
     "<p>The right column has its words and goes on with them down to its own end at the foot, here.</p>\n"
     "<p>Under both columns a paragraph runs across the whole width of the page, from the far left edge of the "
     "left column to the right edge of the right column, and it ends with a short line that is set as its last "
     "one.</p>\n"},
    {"HeadingBesideTwoLinesOfTheOtherColumn",
     [](const Styles& s) {
         // A heading in the left column stands level with two lines of the
         // right one: they stay two lines.
         PageBuilder page;
         const float right = 300;
         page.Line(Left, Row(0), U"The left column runs down its", s.body)
             .Line(Left, Row(1) + 7, U"Results", s.large)
             .Line(Left, Row(3), U"The right column runs on and", s.body)
             .Line(Left, Row(4), U"ends here, and no more.", s.body)
             .Line(right, Row(0), U"The right column carries a long", s.body)
             .Line(right, Row(1), U"paragraph that goes on and on", s.body)
             .Line(right, Row(2), U"past the heading on its left to", s.body)
             .Line(right, Row(3), U"the very end of the page here,", s.body)
             .Line(right, Row(4), U"and then stops.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The left column runs down its</p>\n<h1>Results</h1>\n<p>The right column runs on and ends here, and no "
     "more.</p>\n"
     "<p>The right column carries a long paragraph that goes on and on past the heading on its left to the very end "
     "of the page here, and then stops.</p>\n"},
    {"heading-beside-a-narrow-gutter",
     [](const Styles& s) {
         // Columns one em apart, as LaTeX sets them; the right column's
         // heading is larger than the text, its white the same.
         PageBuilder page;
         const float right = Left + 160;
         page.Line(Left, Row(0), U"Snow depth is among the oldest", s.body)
             .Line(Left, Row(1), U"measurements in hydrology, yet", s.body)
             .Line(Left, Row(2), U"most mountain catchments still", s.body)
             .Line(Left, Row(3), U"rely on stakes.", s.body)
             .Line(right, Row(0), U"3 Results", s.large)
             .Line(right, Row(1), U"Over two winters the array took", s.body)
             .Line(right, Row(2), U"a million readings on calm days", s.body)
             .Line(right, Row(3), U"and windy ones.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>Snow depth is among the oldest measurements in hydrology, yet most mountain catchments still rely on "
     "stakes.</p>\n<h1>3 Results</h1>\n<p>Over two winters the array took a million readings on calm days and windy "
     "ones.</p>\n"},
    {"equation-number-at-the-column-edge",
     [](const Styles& s) {
         // The number ends where its column's lines end; the next column's
         // text right of it is no item of a list that "(2)" labels.
         PageBuilder page;
         const float right = Left + 160;
         page.Line(Left, Row(0), U"Snow depth is among the oldest", s.body)
             .Line(Left, Row(1), U"measurements in hydrology, yet", s.body)
             .Image(1, Rect{Left + 40, Row(2) - 8, Left + 100, Row(3)})
             .Line(Left + 135, Row(3), U"(2)", s.body)
             .Line(Left, Row(4), U"where h is the height of masts", s.body)
             .Line(Left, Row(5), U"in summer.", s.body)
             .Line(right, Row(0), U"Over two winters the array took", s.body)
             .Line(right, Row(1), U"a million readings on calm days", s.body)
             .Line(right, Row(2), U"and on windy days that blew the", s.body)
             .Line(right, Row(3), U"snow away.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>Snow depth is among the oldest measurements in hydrology, yet</p>\n<img 1>\n<p>(2)</p>\n<p>where h is "
     "the height of masts in summer.</p>\n<p>Over two winters the array took a million readings on calm days and on "
     "windy days that blew the snow away.</p>\n"},
    {"contents-page-in-columns-of-its-own",
     [](const Styles& s) {
         // As LaTeX sets a contents page: numbers, titles and page numbers
         // each start at the same place on every row, so white runs down
         // between them; a chapter's row is bold and has no leader.
         PageBuilder page;
         page.Line(Left, Row(0), U"1", s.bold)
             .Line(Left + 20, Row(0), U"The Valley", s.bold)
             .Line(395, Row(0), U"1", s.bold)
             .Line(Left + 20, Row(1), U"1.1", s.body)
             .Line(Left + 50, Row(1), U"Roads . . . . . . . . . . . . . . .", s.body)
             .Line(395, Row(1), U"1", s.body)
             .Line(Left + 20, Row(2), U"1.2", s.body)
             .Line(Left + 50, Row(2), U"Rivers . . . . . . . . . . . . . . .", s.body)
             .Line(395, Row(2), U"2", s.body)
             .Line(Left, Row(4), U"2", s.bold)
             .Line(Left + 20, Row(4), U"The Seasons", s.bold)
             .Line(395, Row(4), U"5", s.bold)
             .Line(Left + 20, Row(5), U"2.1", s.body)
             .Line(Left + 50, Row(5), U"Spring work . . . . . . . . . . . .", s.body)
             .Line(395, Row(5), U"5", s.body)
             .Line(Left + 20, Row(6), U"2.1.1", s.body)
             .Line(Left + 60, Row(6), U"SHA256 . . . . . . . . . . . . . 8", s.body)
             .Line(Left + 20, Row(7), U"2.1.2", s.body)
             .Line(Left + 60, Row(7), U"SHA512 . . . . . . . . . . . . . 9", s.body)
             // An appendix's letter set a word space before its title.
             .Line(Left, Row(9), U"A Tables of the mills", s.bold)
             .Line(395, Row(9), U"9", s.bold)
             .Line(Left, Row(10), U"B.1 Old maps", s.body)
             .Line(395, Row(10), U"9", s.body);
         return std::vector{page};
     },
     "[1]\n<p>1 The Valley 1</p>\n<p>1.1 Roads 1</p>\n<p>1.2 Rivers 2</p>\n<p>2 The Seasons 5</p>\n"
     "<p>2.1 Spring work 5</p>\n<p>2.1.1 SHA256 8</p>\n<p>2.1.2 SHA512 9</p>\n<p>A Tables of the mills 9</p>\n"
     "<p>B.1 Old maps 9</p>\n"},
    {"index-letter-beside-the-next-column",
     [](const Styles& s) {
         // An index in two columns: the letter that heads a group stands
         // on the row of the other column's first entry, and stays apart.
         PageBuilder page;
         page.Line(Left, Row(0), U"K", s.bold)
             .Line(Left, Row(1), U"KDF . . . . . . . . . . . . . 69", s.body)
             .Line(Left, Row(2), U"Key Derivation . . . . . . 68", s.body)
             .Line(Left, Row(3), U"Keyed Hash . . . . . . . . 60", s.body)
             .Line(Left, Row(4), U"keys, weak . . . . . . . . . 30", s.body)
             .Line(Left + 200, Row(0), U"Randomness . . . . . . . . . 90", s.body)
             .Line(Left + 200, Row(1), U"RC2 . . . . . . . . . . . . . 24", s.body)
             .Line(Left + 200, Row(2), U"RC4, a stream . . . . . . 23", s.body)
             .Line(Left + 200, Row(3), U"ripemd_digest . . . . . . 18", s.body)
             .Line(Left + 200, Row(4), U"ripemd_init . . . . . . . . 18", s.body);
         return std::vector{page};
     },
     "[1]\n<h1>K</h1>\n<p>KDF 69</p>\n<p>Key Derivation 68</p>\n<p>Keyed Hash 60</p>\n<p>keys, weak 30</p>\n"
     "<p>Randomness 90</p>\n<p>RC2 24</p>\n<p>RC4, a stream 23</p>\n<p>ripemd_digest 18</p>\n<p>ripemd_init 18</p>\n"},
    {"contents-page-without-leaders",
     [](const Styles& s) {
         // Numbers, titles and page numbers in three columns with no
         // leader between them; the page numbers end in one place and
         // rise down the page.
         PageBuilder page;
         const char32_t* rows[][3] = {{U"1", U"Introduction", U"3"},
                                      {U"1.1", U"Overview of the valley", U"3"},
                                      {U"1.2", U"How to read the maps", U"4"},
                                      {U"2", U"The Mills", U"6"},
                                      {U"2.1", U"Wheels and stones", U"7"}};
         for (int row = 0; row < 5; ++row)
             page.Line(Left, Row(row), rows[row][0], s.body)
                 .Line(Left + 30, Row(row), rows[row][1], s.body)
                 .Line(395, Row(row), rows[row][2], s.body);
         return std::vector{page};
     },
     "[1]\n<p>1 Introduction 3</p>\n<p>1.1 Overview of the valley 3</p>\n<p>1.2 How to read the maps 4</p>\n"
     "<p>2 The Mills 6</p>\n<p>2.1 Wheels and stones 7</p>\n"},
    {"numbered-table-is-no-contents-page",
     [](const Styles& s) {
         // The same columns, but the last one does not rise: a table.
         PageBuilder page;
         const char32_t* rows[][3] = {
             {U"1", U"Apples", U"12"}, {U"2", U"Pears", U"07"}, {U"3", U"Plums", U"30"}, {U"4", U"Figs", U"05"}};
         for (int row = 0; row < 4; ++row)
             page.Line(Left, Row(row), rows[row][0], s.body)
                 .Line(Left + 30, Row(row), rows[row][1], s.body)
                 .Line(395, Row(row), rows[row][2], s.body);
         return std::vector{page};
     },
     "[1]\n<table>1 | Apples | 12 / 2 | Pears | 07 / 3 | Plums | 30 / 4 | Figs | 05</table>\n"},
    {"LeaderDotsFarApart",
     [](const Styles& s) {
         // Rows of a contents page whose leader dots stand more than an em
         // apart, each dot drawn on its own, all in line from row to row.
         PageBuilder page;
         const char32_t* entries[] = {U"The River", U"The Mills", U"The Ford"};
         for (int row = 0; row < 3; ++row) {
             page.Line(Left, Row(row), entries[row], s.body);
             for (int dot = 0; dot < 8; ++dot)
                 page.Line(Left + 60 + 12.5f * static_cast<float>(dot), Row(row), U".", s.body);
             page.Line(Left + 170, Row(row), std::u32string(1, U'3' + row), s.body);
         }
         page.Line(Left, Row(4), U"The text begins on page three.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>The River 3</p>\n<p>The Mills 4</p>\n<p>The Ford 5</p>\n<p>The text begins on page three.</p>\n"},
    {"NumberAboveItsTitleOpensTheHeading",
     [](const Styles& s) {
         // A chapter's number set large on a line of its own above the
         // title; a number of the same size with no title after it stays
         // a paragraph.
         PageBuilder page;
         page.Line(Left, Row(0), U"3", s.larger)
             .Line(Left, Row(3), U"The Valley", s.larger)
             .Line(Left, Row(6), U"There were three mills on the", s.body)
             .Line(Left, Row(7), U"river, each older than the one", s.body)
             .Line(Left, Row(8), U"before.", s.body)
             .Line(Left, Row(10), U"4", s.larger)
             .Line(Left, Row(13), U"The mills ground the grain of", s.body)
             .Line(Left, Row(14), U"the whole valley for a hundred", s.body)
             .Line(Left, Row(15), U"years and more.", s.body)
             .Line(Left, Row(17), U"Nobody remembers them now.", s.body);
         return std::vector{page};
     },
     "[1]\n<h1>3 The Valley</h1>\n<p>There were three mills on the river, each older than the one before.</p>\n"
     "<p>4</p>\n<p>The mills ground the grain of the whole valley for a hundred years and more.</p>\n"
     "<p>Nobody remembers them now.</p>\n"},
    {"SectionNumberAndTitleMakeOneHeading",
     [](const Styles& s) {
         // The number stands apart from its title; a page number alone in
         // front matter, set bold, is no heading; nor is a row of a
         // printed contents page.
         PageBuilder page;
         page.Line(Left, Row(0), U"1.6", s.large)
             .Line(Left + 40, Row(0), U"The Valley", s.large)
             .Line(Left, Row(2), U"There were three mills on the", s.body)
             .Line(Left, Row(3), U"river, each older than the one", s.body)
             .Line(Left, Row(4), U"before.", s.body)
             .Line(Left + 70, Row(6), U"iii", s.bold)
             .Line(Left, Row(8), U"2 Mills . . . . . . . . . 7", s.bold)
             .Line(Left, Row(10), U"The mills ground the grain of", s.body)
             .Line(Left, Row(11), U"the whole valley for a hundred", s.body)
             .Line(Left, Row(12), U"years.", s.body);
         return std::vector{page};
     },
     "[1]\n<h1>1.6 The Valley</h1>\n<p>There were three mills on the river, each older than the one before.</p>\n"
     "<p centred>iii</p>\n<p>2 Mills 7</p>\n<p>The mills ground the grain of the whole valley for a hundred "
     "years.</p>\n"},
    {"bold-number-apart-from-its-title",
     [](const Styles& s) {
         // A section's bold number stands an em off its title, and white
         // runs down through that gap from the heading above into the
         // indent of the paragraph below: still no gutter.
         PageBuilder page;
         page.Line(Left, Row(0), U"A", s.large)
             .Line(Left + 28, Row(0), U"Mills and Roads", s.large)
             .Line(Left, Row(2), U"1", s.bold)
             .Line(Left + 17, Row(2), U"The Mills", s.bold)
             .Line(Left + 20, Row(3), U"There were three mills on the", s.body)
             .Line(Left, Row(4), U"river, each older than the one", s.body)
             .Line(Left, Row(5), U"before, and all of them gone.", s.body);
         return std::vector{page};
     },
     "[1]\n<h1>A Mills and Roads</h1>\n<h2>1 The Mills</h2>\n"
     "<p>There were three mills on the river, each older than the one before, and all of them gone.</p>\n"},
    {"symbols-boxed-deep-under-their-lines",
     [](const Styles& s) {
         // Angle brackets from a symbol font whose boxes reach most of a
         // line down, over the next line's text, which starts a hair
         // farther left (as TeX's rounding places lines).
         PageBuilder page;
         page.Line(Left, Row(0), U"Aliases made for \u27E8key\u27E9, where \u27E8lang\u27E9", s.body)
             .Deepen(U'\u27E8', 8)
             .Line(Left - 0.01f, Row(1), U"is the language you prefer, are", s.body)
             .Line(Left, Row(2), U"used in searches for \u27E8key\u27E9 too.", s.body)
             .Deepen(U'\u27E8', 8)
             .Line(Left, Row(3), U"Files that match them get a bonus", s.body)
             .Line(Left, Row(4), U"over the others.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>Aliases made for \u27E8key\u27E9, where \u27E8lang\u27E9 is the language you prefer, are used in "
     "searches for \u27E8key\u27E9 too. Files that match them get a bonus over the others.</p>\n"},
    {"old-style-figures-and-small-capitals-in-private-code-points",
     [](const Styles& s) {
         // A font that maps its old-style figures and small capitals to
         // Adobe's private code points: "SIMURGH 0.01b", "1.2".
         PageBuilder page;
         page.Line(Left, Row(0), U"\uF731.\uF732 The \uF773\uF769\uF76D package", s.large)
             .Line(Left, Row(2), U"Version \uF730.\uF730\uF731b of the package came out", s.body)
             .Line(Left, Row(3), U"in \uF732\uF730\uF731\uF733.", s.body);
         return std::vector{page};
     },
     "[1]\n<h1>1.2 The sim package</h1>\n<p>Version 0.01b of the package came out in 2013.</p>\n"},
    {"hanging-items-set-in-from-both-sides",
     [](const Styles& s) {
         // A description list set in from both sides of its column, each
         // item's text hanging under its label: its lines are full where
         // they reach the list's own right edge, and a hanging line near
         // the list's middle is not centred.
         PageBuilder page;
         page.Line(Left, Row(0), U"This document has the following parts, and each one of them may", s.body)
             .Line(Left, Row(1), U"be read on its own, in any order.", s.body)
             .Line(Left + 25, Row(2), U"Section 1 This section, which describes the mill", s.body)
             .Line(Left + 47, Row(3), U"itself.", s.body)
             .Line(Left + 25, Row(4), U"Section 2 The note for readers of the old mills", s.body)
             .Line(Left + 47, Row(5), U"and of the maps, the roads and weirs.", s.body)
             .Line(Left + 25, Row(6), U"Appendix A The options of this document.", s.body)
             .Line(Left + 25, Row(7), U"Appendix B A description of the scripts and its", s.body)
             .Line(Left + 47, Row(8), U"tiny program.", s.body)
             .Line(Left, Row(9), U"The text goes on after the list, and the next part of it is on", s.body)
             .Line(Left, Row(10), U"the mills.", s.body);
         return std::vector{page};
     },
     "[1]\n<p>This document has the following parts, and each one of them may be read on its own, in any "
     "order.</p>\n"
     "<p>Section 1 This section, which describes the mill itself.</p>\n"
     "<p>Section 2 The note for readers of the old mills and of the maps, the roads and weirs.</p>\n"
     "<p>Appendix A The options of this document.</p>\n"
     "<p>Appendix B A description of the scripts and its tiny program.</p>\n"
     "<p>The text goes on after the list, and the next part of it is on the mills.</p>\n"},
    {"accents-set-over-their-letters",
     [](const Styles& s) {
         // TeX's older fonts have no accented letters: the accent is a glyph
         // of its own drawn over its letter, the dotless i under it.
         PageBuilder page;
         page.Line(Left, Row(0), U"Niels Moller met her", s.body)
             .Mark(Left + 37, Row(0), U'\u00A8', s.body)
             .Line(Left, Row(1), U"at the caf\u0131.", s.body)
             .Mark(Left + 52, Row(1), U'\u00B4', s.body);
         return std::vector{page};
     },
     "[1]\n<p>Niels M\u00F6ller met her at the caf\u00ED.</p>\n"},
    {"ChineseLinesJoinWithoutASpace",
     [](const Styles& s) {
         PageBuilder page;
         page.Line(Left, Row(0),
                   U"\u590D\u6742\u7684\u8868\u683C\u5F88\u96BE\u8BFB\u61C2\u7684\u5730\u65B9\u5F88\u591A\u4E00\u4E9B"
                   U"\u4E0D\u540C\u7684\u8868",
                   s.body)
             .Line(Left, Row(1), U"\u683C\u6709\u81EA\u5DF1\u7684\u89C4\u5219\u3002", s.body);
         return std::vector{page};
     },
     "[1]\n<p>"
     "\u590D\u6742\u7684\u8868\u683C\u5F88\u96BE\u8BFB\u61C2\u7684\u5730\u65B9\u5F88\u591A\u4E00\u4E9B\u4E0D\u540C"
     "\u7684\u8868\u683C\u6709\u81EA\u5DF1\u7684\u89C4\u5219\u3002</p>\n"},
    {"ChineseHeadingShowsItsWeightInItsNumber",
     [](const Styles& s) {
         // Chinese faces seldom have a bold weight: "2.1" is bold, the
         // title beside it is not. A bold Latin word in a line of body text
         // does not make that line a heading.
         PageBuilder page;
         page.Pieces(Left, Row(0), {{U"2.1 ", s.bold}, {U"\u6625\u5929", s.body}})
             .Pieces(Left, Row(2),
                     {{U"\u91C7\u8336\u8981\u7528\u6307\u5C16", s.body},
                      {U" PDF ", s.bold},
                      {U"\u8F7B\u8F7B\u5730\u6390\u4E0D\u80FD\u7528\u6307\u7532\u4E5F\u4E0D\u80FD\u7528", s.body}})
             .Line(Left, Row(3), U"\u4E00\u628A\u6293\u3002", s.body)
             // A Latin word in the title is set bold like the number.
             .Pieces(Left, Row(5), {{U"2.2 ", s.bold}, {U"\u4E3A\u4EC0\u4E48", s.body}, {U" PDF", s.bold}})
             .Line(Left, Row(7), U"\u4E00\u628A\u6293\u3002", s.body);
         return std::vector{page};
     },
     "[1]\n<h1>2.1 \u6625\u5929</h1>\n<p>\u91C7\u8336\u8981\u7528\u6307\u5C16 PDF "
     "\u8F7B\u8F7B\u5730\u6390\u4E0D\u80FD\u7528\u6307\u7532\u4E5F\u4E0D\u80FD\u7528\u4E00\u628A\u6293\u3002</p>\n"
     "<h1>2.2 \u4E3A\u4EC0\u4E48 PDF</h1>\n<p>\u4E00\u628A\u6293\u3002</p>\n"},
    {"section-names-beside-page-numbers",
     [](const Styles& s) {
         // Each page's header names the section it is in, beside the page's
         // number: the words change, the number stands at the same place
         // on every page. The paragraph runs on under it.
         const char32_t* headers[] = {U"1 THE MILLS", U"2 THE RIVER", U"3 THE BRIDGES"};
         const char32_t* text[][2] = {{U"The mills of the valley stood", U"along the river from the lake"},
                                      {U"down to the sea, and each one", U"ground the grain of its farms"},
                                      {U"for a hundred years and more", U"until the railway came."}};
         std::vector<PageBuilder> pages(3);
         for (int i = 0; i < 3; ++i) {
             pages[i]
                 .Line(Left, 60, headers[i], s.body)
                 .Line(400, 60, std::u32string(1, U'2' + i), s.body)
                 .Line(Left, Row(0), text[i][0], s.body)
                 .Line(Left, Row(1), text[i][1], s.body);
         }
         return pages;
     },
     "[1]\n<p>The mills of the valley stood along the river from the lake [2]down to the sea, and each one ground "
     "the grain of its farms [3]for a hundred years and more until the railway came.</p>\n"},
    {"blank-page-before-a-chapter",
     [](const Styles& s) {
         // The page left blank before a chapter still has its header, and
         // nothing else: the header goes, as on the pages before it.
         std::vector<PageBuilder> pages(3);
         pages[0].Line(Left, 60, U"2", s.body).Line(300, 60, U"CHAPTER 1. THE VALLEY", s.body);
         pages[0].Line(Left, Row(0), U"The valley ran north.", s.body);
         pages[1].Line(Left, 60, U"1.2. RIVERS", s.body).Line(400, 60, U"3", s.body);
         pages[1].Line(Left, Row(0), U"Two rivers met in it.", s.body);
         pages[2].Line(Left, 60, U"4", s.body).Line(300, 60, U"CHAPTER 1. THE VALLEY", s.body);
         return pages;
     },
     "[1]\n<p>The valley ran north. [2]Two rivers met in it.</p>\n[3]\n"},
    {"chapter-label-above-its-title",
     [](const Styles& s) {
         // "Chapter 1" over the chapter's title is one heading with it; over
         // a section's numbered heading it stays a heading of its own.
         std::vector<PageBuilder> pages(2);
         pages[0]
             .Line(Left, 90, U"Chapter 1", s.large)
             .Line(Left, 130, U"The Valley", s.larger)
             .Line(Left, Row(4), U"The valley ran north.", s.body);
         pages[1]
             .Line(Left, 90, U"Chapter 2", s.large)
             .Line(Left, 130, U"2.1 Roads", s.bold)
             .Line(Left, Row(4), U"The roads ran south.", s.body);
         return pages;
     },
     "[1]\n<h1>Chapter 1 The Valley</h1>\n<p>The valley ran north.</p>\n[2]\n<h2>Chapter 2</h2>\n<h3>2.1 Roads</h3>\n"
     "<p>The roads ran south.</p>\n"},
    {"chapter-number-under-the-header",
     [](const Styles& s) {
         // The header holds the page's number; a chapter's number alone
         // under it, though it reads like a page number at the page's top,
         // does not go up with the pages.
         std::vector<PageBuilder> pages(3);
         for (int i = 0; i < 3; ++i)
             pages[static_cast<std::size_t>(i)]
                 .Line(Left, 40, U"Introduction", s.body)
                 .Line(Left + 200, 40, std::u32string(1, U'5' + i), s.body);
         const char32_t* text[3][2] = {{U"The valley ran north from the", U"weir."},
                                       {U"The roads ran south from the", U"mill."},
                                       {U"The river ran west from the", U"hills."}};
         for (std::size_t i = 0; i < 3; ++i)
             pages[i].Line(Left, Row(1), text[i][0], s.body).Line(Left, Row(2), text[i][1], s.body);
         pages[1].Line(Left, 70, U"\u20143\u2014", s.bold).Line(Left, 90, U"Roads", s.bold);
         return pages;
     },
     "[1]\n<p>The valley ran north from the weir.</p>\n[2]\n<h1>\u20143\u2014 Roads</h1>\n"
     "<p>The roads ran south from the mill.</p>\n[3]\n<p>The river ran west from the hills.</p>\n"},
    {"ChapterOpeningsAreNoRunningHeaders",
     [](const Styles& s) {
         // Each chapter opens at its page's top with "Chapter N"; the word
         // recurs, the line is a heading. A body-sized "Part N" once in a
         // while recurs too far apart to be a running line.
         const char32_t* text[] = {U"Rain.", U"Wind.", U"Snow.", U"Hail.", U"Fog."};
         std::vector<PageBuilder> pages(5);
         for (int i = 0; i < 5; ++i) {
             if (i % 2 == 0)
                 pages[i].Line(Left, 60, U"Chapter " + std::u32string(1, U'1' + i / 2), s.large);
             if (i == 0 || i == 4)
                 pages[i].Line(Left, 90, U"Part " + std::u32string(1, U'1' + i / 4), s.body);
             pages[i].Line(Left, Row(0), text[i], s.body);
         }
         return pages;
     },
     "[1]\n<h1>Chapter 1</h1>\n<p>Part 1</p>\n<p>Rain.</p>\n[2]\n<p>Wind.</p>\n[3]\n<h1>Chapter 2</h1>\n"
     "<p>Snow.</p>\n[4]\n<p>Hail.</p>\n[5]\n<h1>Chapter 3</h1>\n<p>Part 2</p>\n<p>Fog.</p>\n"},
    {"RecurringBodyLineIsNoRunningHeader",
     [](const Styles& s) {
         // A sentence said again near the top of the next pages, lower each
         // time, is text; the header keeps its height on every page.
         const char32_t* text[] = {U"Rain.", U"Wind.", U"Snow."};
         std::vector<PageBuilder> pages(3);
         for (int i = 0; i < 3; ++i)
             pages[i]
                 .Line(Left + 40, 40, U"THE RIVER", s.body)
                 .Line(Left, Row(2 * i), U"Boats came down at dawn.", s.body)
                 .Line(Left, Row(2 * i + 1), text[i], s.body)
                 .Line(Left + 70, 770, std::u32string(1, U'1' + i), s.body);
         return pages;
     },
     "[1]\n<p>Boats came down at dawn. Rain.</p>\n[2]\n<p>Boats came down at dawn. Wind.</p>\n[3]\n"
     "<p>Boats came down at dawn. Snow.</p>\n"},
    {"IdenticalPagesKeepTheirText",
     [](const Styles& s) {
         // Every page says the same short thing: that is the text, not a
         // running header.
         std::vector<PageBuilder> pages(4);
         for (PageBuilder& page : pages)
             page.Line(Left, Row(0), U"The same words again.", s.body).Line(Left + 70, 770, U"7", s.body);
         return pages;
     },
     "[1]\n<p>The same words again. [2]The same words again. [3]The same words again. [4]The same words "
     "again.</p>\n"},
};

INSTANTIATE_TEST_SUITE_P(Layout, ReflowCases, testing::ValuesIn(cases), [](const auto& info) {
    // Test names allow no dashes: "loose-justified-line" runs as loose_justified_line.
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

} // namespace
