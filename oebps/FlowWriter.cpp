// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/FlowWriter.h"

#include "base/Utf8.h"
#include "model/InlinePicture.h"
#include "oebps/PageFile.h"
#include "oebps/Paragraph.h"
#include "oebps/XmlText.h"

#include <algorithm>

using folvara::model::FlowKind;
using folvara::model::FlowParagraph;
using folvara::model::FlowPiece;

namespace
{

// How far a list item's later lines hang right of its label, in tenths of
// an em, and the deepest level of nested lists set further in.
constexpr std::int32_t ListHangTenthsOfEm = 15;
// Deeper items stay at this level's margin: level 6 gets 15 * 4 = 60 tenths, 6.0em, like level 4.
constexpr std::int32_t MaxListLevel = 4;

void AppendAnchor(std::string& out, std::int32_t pageNumber)
{
    out += "<a id=\"page-";
    out += std::to_string(pageNumber);
    out += "\"></a>";
}

// Must agree with LevelOf: a kind with a level above 0 needs a heading tag here, since it also
// gets an id and a navigation entry. Code blocks share "p" with plain paragraphs and differ by
// their class.
const char* TagOf(FlowKind kind)
{
    switch (kind) {
    case FlowKind::Heading1:
        return "h1";
    case FlowKind::Heading2:
        return "h2";
    case FlowKind::Heading3:
        return "h3";
    default:
        return "p";
    }
}

// Appends one character of a code block: a line break as "br", a blank at a
// line's start or after another blank as a no-break space.
void AppendCodeChar(std::string& out, char32_t c, bool& afterBlank)
{
    if (c == U'\n') {
        out += "<br/>";
        afterBlank = true;
        return;
    }
    // XHTML folds runs of blanks, so only the first of a run stays ordinary: "a", two blanks, "b"
    // gives "a &#160;b". After a line break the flag is already set, which keeps the indentation
    // of code.
    if (c == U' ') {
        out += afterBlank ? "&#160;" : " ";
        afterBlank = true;
        return;
    }
    AppendPageTextChar(out, static_cast<std::int32_t>(c));
    afterBlank = false;
}

int LevelOf(FlowKind kind)
{
    switch (kind) {
    case FlowKind::Heading1:
        return 1;
    case FlowKind::Heading2:
        return 2;
    case FlowKind::Heading3:
        return 3;
    default:
        return 0;
    }
}

} // namespace

void CFlowWriter::WritePageAnchor(std::int32_t pageNumber)
{
    // An anchor between paragraphs goes into the next block: XHTML allows
    // no "a" directly in the body, and an empty paragraph would show as a gap.
    pendingAnchors_.push_back(pageNumber);
}

// The page on which the next block begins: the earliest anchor still waiting, else the last page
// written. Callers must ask before AppendPendingAnchors, which empties the list.
std::int32_t CFlowWriter::NextPage() const
{
    return pendingAnchors_.empty() ? currentPage_ : pendingAnchors_.front();
}

// Moves the waiting anchors into the block and records them in `written`, so that Write can note
// them once the file is known. Clearing the list keeps an id from appearing twice.
void CFlowWriter::AppendPendingAnchors(std::string& out, std::vector<std::int32_t>& written)
{
    for (const std::int32_t page : pendingAnchors_) {
        AppendAnchor(out, page);
        written.push_back(page);
    }
    pendingAnchors_.clear();
}

// Builds the whole block in memory first and asks for its file only at the end, so a paragraph is
// never split between two files. A paragraph without text writes nothing.
void CFlowWriter::WriteParagraph(const FlowParagraph& paragraph)
{
    bool hasText = false;
    for (const FlowPiece& piece : paragraph.pieces)
        hasText = hasText || !piece.text.empty();
    // Page marks without text would make an empty paragraph, so they join the waiting anchors and
    // open the next block that is written.
    if (!hasText) {
        for (const FlowPiece& piece : paragraph.pieces)
            if (piece.pageNumber > 0)
                pendingAnchors_.push_back(piece.pageNumber);
        return;
    }

    const std::int32_t firstPage = NextPage();
    const char* tag = TagOf(paragraph.kind);
    const int level = LevelOf(paragraph.kind);
    std::string id;
    std::string out;
    out.reserve(256);
    out += '<';
    out += tag;
    if (level > 0) {
        // The counter is shared with titled page pictures and runs over the whole flow, so heading
        // ids stay unique across page files.
        id = "heading-" + std::to_string(++headingCount_);
        out += " id=\"" + id + "\"";
    }
    const bool code = paragraph.kind == FlowKind::Code;
    if (code)
        out += " class=\"code\"";
    // A centred heading overrides the sheet's rule that headings stand left.
    if (paragraph.centred && !code)
        out += level > 0 ? " style=\"text-align:center\"" : " class=\"txtcenter\"";
    if (paragraph.listLevel > 0) {
        // The item's later lines hang under its text, right of its label;
        // a nested item stands further in.
        const std::int32_t tenths = ListHangTenthsOfEm * std::min(paragraph.listLevel, MaxListLevel);
        // At level 2 the margin is 15 * 2 = 30 tenths, written "3.0em", with an indent of "-1.5em"
        // that pulls the first line back by one label width. The margin is on the side where the
        // text starts, so it changes sides for right-to-left text.
        out += paragraph.rightToLeft ? " style=\"margin-right:" : " style=\"margin-left:";
        out += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "em;text-indent:-" +
               std::to_string(ListHangTenthsOfEm / 10) + "." + std::to_string(ListHangTenthsOfEm % 10) + "em\"";
    }
    if (paragraph.rightToLeft)
        out += " dir=\"rtl\"";
    out += '>';
    // Collects the pages whose anchors land in this block, in order: first the waiting ones, then
    // those marked between the pieces.
    std::vector<std::int32_t> anchors;
    AppendPendingAnchors(out, anchors);
    // The paragraph's own page wins; without one, the page on which the block begins is used. The
    // search that follows runs before marks inside the paragraph are added, so a page that starts
    // halfway through does not count as opened by this block.
    const std::int32_t page = paragraph.page > 0 ? paragraph.page : firstPage;
    // Nothing of its page came before it when the page's anchor opens it.
    const bool opensPage = std::find(anchors.begin(), anchors.end(), page) != anchors.end();
    bool afterBlank = true; // a code block's first line begins here
    std::string title;
    for (const FlowPiece& piece : paragraph.pieces) {
        // A piece with a page number is only a mark; text it might carry is not written.
        if (piece.pageNumber > 0) {
            AppendAnchor(out, piece.pageNumber);
            anchors.push_back(piece.pageNumber);
            continue;
        }
        if (piece.text.empty())
            continue;
        if (piece.style) {
            out += "<span class=\"s";
            out += std::to_string(piece.style->id);
            out += "\">";
        }
        // Inside the span, as the line writer puts its links.
        const std::string href = piece.link ? LinkHref(*piece.link) : std::string();
        // A link without a usable address leaves its text unlinked.
        if (!href.empty())
            out += "<a href=\"" + XmlEscaped(href) + "\">";
        for (const char32_t c : piece.text) {
            // Code takes its own path, so inline pictures are not looked for in it.
            if (code) {
                AppendCodeChar(out, c, afterBlank);
                continue;
            }
            // Pictures are skipped before the title is gathered, so a heading's navigation entry
            // holds text only.
            if (folvara::model::IsInlinePicture(c)) {
                const std::int32_t number = folvara::model::InlinePictureNumber(c);
                AppendInlinePicture(out, target_.ImageFile(number), target_.ImageHeight(number));
                continue;
            }
            AppendPageTextChar(out, static_cast<std::int32_t>(c));
            if (level > 0)
                folvara::base::appendUtf8(title,
                                          static_cast<std::int32_t>(c)); // escaped where the navigation is written
        }
        if (!href.empty())
            out += "</a>";
        if (piece.style)
            out += "</span>";
    }
    out += "</";
    out += tag;
    out += ">\r\n";

    // The first page decides the file, even when later anchors lie inside the block. Without a
    // file the heading is not noted, though its number stays used up.
    CPageFile* file = target_.FileForBlock(firstPage);
    // Its id stands before the anchors inside it.
    if (level > 0 && file)
        target_.NoteHeading(*file, id, level, title,
                            HeadingPlace{page, paragraph.top, paragraph.lineHeight, opensPage});
    Write(out, anchors, file);
}

void CFlowWriter::WriteImage(std::int32_t imageNumber)
{
    WritePicture(imageNumber, "<div style=\"text-align:center;\">", "<img title=\"img\" alt=\"img\"");
}

void CFlowWriter::WritePagePicture(std::int32_t imageNumber, const std::string& title)
{
    // Without a title there is nothing for the navigation, so the picture is written with an empty
    // alternative text and no heading.
    if (title.empty()) {
        WritePicture(imageNumber, "<div class=\"pagepic\">", "<img class=\"pagepic\" alt=\"\"");
        return;
    }
    const std::int32_t page = NextPage();
    const std::string id = "heading-" + std::to_string(++headingCount_);
    // Escaped once for both the heading and the alternative text; the navigation receives the raw
    // title, because it does its own escaping.
    const std::string text = XmlEscaped(title);
    std::string out = "<div class=\"pagepic\"><h1 id=\"" + id + "\" class=\"pagetitle\">";
    std::vector<std::int32_t> anchors;
    AppendPendingAnchors(out, anchors);
    out += text + "</h1><img class=\"pagepic\" alt=\"" + text + "\" src=\"" + target_.ImageFile(imageNumber) +
           "\" /></div>\r\n";
    CPageFile* file = target_.FileForBlock(page);
    // A picture that fills a page has no text position, so its heading is placed at the top, with
    // height 0, as the opening of its page.
    if (file)
        target_.NoteHeading(*file, id, 1, title, HeadingPlace{page, 0, 0, true});
    Write(out, anchors, file);
}

// The caller passes an opened "div" and an unfinished "img"; the source, the end of the tag and
// the closing "div" are added here, so `openDiv` must open exactly one element.
void CFlowWriter::WritePicture(std::int32_t imageNumber, std::string_view openDiv, std::string_view openImg)
{
    const std::int32_t firstPage = NextPage();
    std::string out(openDiv);
    std::vector<std::int32_t> anchors;
    AppendPendingAnchors(out, anchors);
    out += openImg;
    out += " src=\"" + target_.ImageFile(imageNumber) + "\" /></div>\r\n";
    Write(out, anchors, target_.FileForBlock(firstPage));
}

// Nests like WriteParagraph, with the span outside and the link inside, but without headings, code
// blanks or inline pictures.
void CFlowWriter::AppendPieces(std::string& out, const std::vector<FlowPiece>& pieces)
{
    for (const FlowPiece& piece : pieces) {
        if (piece.text.empty())
            continue;
        if (piece.style)
            out += "<span class=\"s" + std::to_string(piece.style->id) + "\">";
        const std::string href = piece.link ? LinkHref(*piece.link) : std::string();
        if (!href.empty())
            out += "<a href=\"" + XmlEscaped(href) + "\">";
        for (const char32_t c : piece.text)
            AppendPageTextChar(out, static_cast<std::int32_t>(c));
        if (!href.empty())
            out += "</a>";
        if (piece.style)
            out += "</span>";
    }
}

void CFlowWriter::WriteTable(const folvara::model::FlowTable& table)
{
    // Anchors that are waiting stay in the list and go into the next block instead.
    if (table.rows.empty())
        return;
    const std::int32_t firstPage = NextPage();
    std::string out = table.rightToLeft ? "<table dir=\"rtl\">" : "<table>";
    std::vector<std::int32_t> anchors;
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        out += "<tr>";
        for (std::size_t cell = 0; cell < table.rows[row].size(); ++cell) {
            out += "<td>";
            // The anchors waiting go into the first cell: "a" may not stand
            // in a table outside its cells.
            if (row == 0 && cell == 0)
                AppendPendingAnchors(out, anchors);
            AppendPieces(out, table.rows[row][cell]);
            out += "</td>";
        }
        out += "</tr>";
    }
    out += "</table>\r\n";
    Write(out, anchors, target_.FileForBlock(firstPage));
}

// Anchors after the last block have no later block to carry them, so they get a "div" of their own
// and links to those pages keep a target. With none waiting nothing is written, so a second call
// has no effect.
void CFlowWriter::Finish()
{
    if (pendingAnchors_.empty())
        return;
    const std::int32_t firstPage = NextPage();
    std::string out = "<div>";
    std::vector<std::int32_t> anchors;
    AppendPendingAnchors(out, anchors);
    out += "</div>\r\n";
    Write(out, anchors, target_.FileForBlock(firstPage));
}

// The last step of each block. With anchors 4 and 5 waiting, the file is chosen for page 4, then
// the current page becomes 5, and a following block without anchors asks for the file of page 5.
void CFlowWriter::Write(std::string_view block, const std::vector<std::int32_t>& anchors, CPageFile* file)
{
    if (!anchors.empty())
        currentPage_ = anchors.back();
    // Without a file the block is dropped and its anchors are not noted, but the current page has
    // already moved on.
    if (!file)
        return;
    file->Write(block);
    // Noted only for the file that received the block, so that links to these pages can be pointed
    // at it.
    for (const std::int32_t page : anchors)
        target_.NotePageAnchor(*file, page);
}
