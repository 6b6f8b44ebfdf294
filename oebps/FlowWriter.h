// SPDX-License-Identifier: AGPL-3.0-or-later
// Writes the flowing book of the reflow layout as XHTML: "p" for body text,
// "h1"-"h3" for headings, "p class=code" for code blocks (a "br" at each
// line's end; blanks that begin a line or follow a blank as no-break spaces,
// so that the columns survive readers that ignore CSS white-space), spans
// with the style sheet's classes, "dir=rtl" on right-to-left paragraphs, and
// the page anchors "page-N" (the ids the line writer uses, so the navigation
// finds them) inside the paragraph where the page begins. Pictures are
// centred between paragraphs.
//
// The target hands out the page file each block goes into (a new one once
// the current file is full, so files stay near their size limit) and is told
// where every anchor and heading landed, in the order they stand in the book. Used on one thread; never throws
// except std::bad_alloc.
#pragma once

#include "model/Flow.h"
#include "oebps/HeadingPlace.h"

#include <cstdint>
#include <string>
#include <vector>

class CPageFile;

// What the flow writer writes into.
class CFlowTarget
{
  public:
    virtual ~CFlowTarget() = default;
    // The file for the next block, which begins on that page of the source.
    virtual CPageFile* FileForBlock(std::int32_t pageNumber) = 0;
    // The file name of picture imageNumber ("image-N.png", "image-N.jpg").
    virtual std::string ImageFile(std::int32_t imageNumber) const = 0;
    // The height in pixels of picture imageNumber; 0 when not known.
    virtual std::int32_t ImageHeight(std::int32_t imageNumber) const = 0;
    virtual void NotePageAnchor(const CPageFile& file, std::int32_t pageNumber) = 0;
    // A heading with the element id, level (1-3) and plain text, where it
    // stood in the source.
    virtual void NoteHeading(const CPageFile& file, const std::string& id, int level, const std::string& title,
                             const HeadingPlace& place) = 0;
};

class CFlowWriter : public folvara::model::FlowSink
{
  public:
    // The target outlives the writer.
    explicit CFlowWriter(CFlowTarget& target) : target_(target) {}

    void WritePageAnchor(std::int32_t pageNumber) override;
    void WriteParagraph(const folvara::model::FlowParagraph& paragraph) override;
    void WriteImage(std::int32_t imageNumber) override;
    // A "table" of rows ("tr") and cells ("td"); the MOBI builder keeps it
    // a table in both parts of the book.
    void WriteTable(const folvara::model::FlowTable& table) override;
    // A picture that is all its page holds: a screen of its own (a page
    // break before and after it), the picture scaled to fit. A title makes
    // a small heading over the picture, which the navigation lists.
    void WritePagePicture(std::int32_t imageNumber, const std::string& title = {}) override;
    // Writes the anchors no block has taken yet (pages at the end that hold nothing).
    void Finish();

  private:
    // The page the next block begins on.
    std::int32_t NextPage() const;
    void AppendPendingAnchors(std::string& out, std::vector<std::int32_t>& written);
    void Write(std::string_view block, const std::vector<std::int32_t>& anchors, CPageFile* file);
    // A picture in a div of its own, after the page anchors waiting.
    void WritePicture(std::int32_t imageNumber, std::string_view openDiv, std::string_view openImg);
    // Appends styled pieces of text: a span for each style, a link inside it.
    static void AppendPieces(std::string& out, const std::vector<folvara::model::FlowPiece>& pieces);

    CFlowTarget& target_;
    std::vector<std::int32_t> pendingAnchors_;
    std::int32_t currentPage_ = 1;
    std::int32_t headingCount_ = 0;
};
