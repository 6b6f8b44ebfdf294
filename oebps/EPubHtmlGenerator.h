// SPDX-License-Identifier: AGPL-3.0-or-later
// Writes one document's OEBPS folder: page files, pictures, styles.css,
// toc.ncx and content.opf. Made by the engine per document; used on the
// worker thread only.
//
// Call order: construction; per page any number of WriteImage/GetImageCount
// pairs, then WritePage; WriteStyleSheet; FinishDocument; destruction, which
// completes the last page file if FinishDocument did not run. (Or the same
// through the page sink's calls.)
//
// Nothing here throws for a write failure: write failures are kept as a
// one-line reason in WriteError().
#pragma once

#include "model/Flow.h"
#include "oebps/FlowWriter.h"
#include "oebps/HTMLGenerator.h"
#include "oebps/NcxCreator.h"
#include "oebps/PagePictureFlow.h"
#include "oebps/TallyingFlow.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEPubHtmlGenerator : public CHTMLGenerator, private CFlowTarget
{
  public:
    // options.NcxKind must be 1 (outline navigation) or 2 (one entry per page
    // file, what the application uses); any other kind is taken as 2. Unless
    // options.KeepLines is set, the navigation follows the document's
    // outline, else the flowing book's headings, else the page files,
    // whatever NcxKind says.
    explicit CEPubHtmlGenerator(const ConversionOptions& options);

    // Where the reflow layout writes the flowing book (instead of pages):
    // paragraphs and pictures go into page files of about the size limit,
    // split between paragraphs, and anchors and headings into the navigation;
    // a page that is one picture gets a screen of its own.
    // Its text also goes into the book's tally (language, body text size).
    folvara::model::FlowSink& FlowInput() { return flowInput_; }
    ~CEPubHtmlGenerator() override;

    // Also records the page under the page file that holds it.
    void WritePage(const TextPage& page, const std::vector<PageImage>& images, std::int32_t pageNumber) override;
    // Writes the flow's last anchors, completes the last page file, points the links to pages of the
    // document at the headings or page files that hold their places, writes the cover picture
    // "cover.jpg" (when the facts carry one), "toc.ncx" and "content.opf",
    // which list only the page and image files that were written, and for
    // the EPUB format "package.opf" and "nav.xhtml". A cover that cannot be
    // written only leaves the book without one.
    void FinishDocument(const folvara::model::DocumentFacts& facts) override;

  protected:
    // Also records the new page file, when it could be created.
    CPageFile* OpenPageFile(std::int32_t pageNumber) override;
    // The slide's title becomes a heading of the navigation.
    void NoteTitledPage(const CPageFile& file, const std::string& id, const std::string& title,
                        std::int32_t pageNumber) override;

  private:
    CPageFile* FileForBlock(std::int32_t pageNumber) override;
    std::string ImageFile(std::int32_t imageNumber) const override { return PictureFile(imageNumber); }
    std::int32_t ImageHeight(std::int32_t imageNumber) const override { return PictureHeight(imageNumber); }
    void NotePageAnchor(const CPageFile& file, std::int32_t pageNumber) override;
    void NoteHeading(const CPageFile& file, const std::string& id, int level, const std::string& title,
                     const HeadingPlace& place) override;

    // Points the links to pages of the document at the heading at their
    // place, else at the page's anchor in the file that holds it.
    void PointLinksAtPageFiles();
    // "cover.jpg" when it was written, else "".
    std::string WriteCover(const folvara::model::DocumentFacts& facts);
    void WriteEpubDocuments(const folvara::oebps::BookMetadata& metadata, const std::string& cover,
                            const folvara::model::DocumentFacts& facts);

    std::unique_ptr<CNcxCreator> ncxCreator_;
    CFlowWriter flowWriter_{*this};
    folvara::oebps::PagePictureFlow pagePictures_{flowWriter_};
    folvara::oebps::TallyingFlow flowInput_{pagePictures_, Tally()};
    std::string fallbackTitle_;
    bool epub_;
};

// The page sink factory for the OEBPS folder: a CEPubHtmlGenerator for the
// options that writes each page's lines as they stand (app/BookWriter puts
// the reflow layout in front of one).
std::unique_ptr<folvara::model::PageSink> MakeOebpsWriter(const ConversionOptions& options);
