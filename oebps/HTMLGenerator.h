// SPDX-License-Identifier: AGPL-3.0-or-later
// Writes the pages, pictures and style sheet of one document's OEBPS folder:
// XHTML page files ("page-N.html", "page-N.xhtml" for the EPUB format; named
// after their first page) that
// collect whole pages until they hold about 100 KB, "image-N.png" files (an
// EPUB's photographs "image-N.jpg") and "styles.css" (font sizes in em of the
// body text for the EPUB format, else in points). CEPubHtmlGenerator adds the
// package documents.
//
// Used on the worker thread only. Nothing here throws for a write failure:
// the first one is kept as "cannot write FILE: reason".
#pragma once

#include "model/ConversionOptions.h"
#include "model/DocumentFacts.h"
#include "model/PageSink.h"
#include "model/TextPage.h"
#include "oebps/PageFile.h"
#include "oebps/PictureFiles.h"
#include "oebps/StyleSheetWriter.h"
#include "oebps/TextTally.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

class CHTMLGenerator : public folvara::model::PageSink
{
  public:
    // A page file is full once it holds PageFileSizeLimit bytes less the footer.
    static constexpr std::int64_t PageFileSizeLimit = 102400;

    // options.OutputFolder is the existing OEBPS folder; the generator creates
    // no folder. The Ignore flags shape the style sheet.
    explicit CHTMLGenerator(const ConversionOptions& options);
    // Completes the current page file (footer) and closes it.
    virtual ~CHTMLGenerator();
    CHTMLGenerator(const CHTMLGenerator&) = delete;
    CHTMLGenerator& operator=(const CHTMLGenerator&) = delete;

    // Appends the page (anchor, then its blocks in reading order) to the
    // current page file, starting a new file first when that one is full.
    // images are in reading order; pageNumber counts from 1.
    virtual void WritePage(const TextPage& page, const std::vector<PageImage>& images, std::int32_t pageNumber);
    // Adds 1 to the image count and saves the PNG bytes as "image-N.png" (or
    // JPEG bytes as "image-N.jpg").
    // False when the file could not be written, with "cannot write FILE:
    // reason" in *error (when not null); the count has advanced all the same
    // and no part of the file stays behind.
    virtual bool WriteImage(std::span<const unsigned char> png, std::string* error);
    // The number of the image most recently written, 0 before any.
    virtual std::int32_t GetImageCount() const;
    virtual void WriteStyleSheet(const TextSheet& sheet);
    // Completes the last page file, so that a failure to do so is reported.
    virtual void FinishDocument(const folvara::model::DocumentFacts& facts);

    // The first write failure, as "cannot write FILE: reason"; empty if none.
    const std::string& WriteError() const;

    // The page sink: picture is WriteImage (the image count on success),
    // page WritePage, finish WriteStyleSheet then FinishDocument.
    void begin(const folvara::model::DocumentFacts& facts) override;
    std::int32_t picture(std::span<const unsigned char> png, std::string* error) override;
    void page(const TextPage& page, const std::vector<PageImage>& images, std::int32_t number) override;
    // A page drawn whole with a title (a slide) gets a small heading over
    // its picture, which NoteTitledPage hands to the navigation.
    void pagePicture(std::int32_t imageNumber, const std::string& title, std::int32_t number) override;
    void finish(const TextSheet& sheet, const folvara::model::DocumentFacts& facts) override;
    std::string writeError() const override;

  protected:
    // The page file the page goes into: the current one, or a new one when
    // there is none or the current one is full.
    virtual CPageFile* PreparePageFile(std::int32_t pageNumber);
    // Creates the page file named after the page ("page-N.html", or
    // "page-N-K.html" when a file of that name was made before) and makes it
    // current.
    virtual CPageFile* OpenPageFile(std::int32_t pageNumber);

    void CloseCurrentPageFile();
    void NoteWriteError(const std::string& error);
    // A titled page picture was written into file with the heading id.
    virtual void NoteTitledPage(const CPageFile& file, const std::string& id, const std::string& title,
                                std::int32_t pageNumber)
    {
        (void)file, (void)id, (void)title, (void)pageNumber;
    }

    const std::filesystem::path& OutputFolder() const { return outputFolder_; }
    CPageFile* CurrentPageFile() const { return currentPageFile_.get(); }
    // The names of the picture files that were written.
    const std::vector<std::string>& WrittenImages() const { return writtenImages_; }
    // The file name of the picture of that number.
    std::string PictureFile(std::int32_t number) const { return pictures_.name(number); }
    // The height in pixels of the picture of that number (0: not known).
    std::int32_t PictureHeight(std::int32_t number) const { return pictures_.pixelHeight(number); }
    // The language the text of the pages written so far suggests.
    std::string GuessedLanguage() const { return tally_.language(); }
    // The tally that text written other than page by page goes into.
    folvara::oebps::TextTally& Tally() { return tally_; }

  private:
    std::unique_ptr<CPageFile> currentPageFile_;
    std::filesystem::path outputFolder_;
    std::int32_t imageCount_ = 0;
    std::int32_t titledPages_ = 0;
    std::vector<std::string> writtenImages_;
    folvara::oebps::PictureFiles pictures_;
    std::set<std::string> fileNames_;
    StyleFlags styleFlags_;
    bool epub_;
    folvara::oebps::TextTally tally_;
    std::string writeError_;
};
