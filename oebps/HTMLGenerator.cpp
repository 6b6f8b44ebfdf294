// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/HTMLGenerator.h"

#include "oebps/PageContent.h"
#include "oebps/TextFile.h"
#include "oebps/XmlText.h"

#include <string_view>

namespace
{

bool HasText(const TextPage& page)
{
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines)
            for (const TextSpan& span : line.spans)
                for (const TextChar& ch : span.chars)
                    if (ch.c != ' ' && ch.c != '\t' && ch.c != 0xA0)
                        return true;
    return false;
}

} // namespace

CHTMLGenerator::CHTMLGenerator(const ConversionOptions& options)
    : outputFolder_(options.OutputFolder), styleFlags_{options.IgnoreFontFamily != 0, options.IgnoreFontSize != 0,
                                                       options.IgnoreFontColor != 0, options.IgnoreItalic != 0,
                                                       options.IgnoreBold != 0},
      epub_(options.OutputFormat == OutputFormatEpub)
{
}

CHTMLGenerator::~CHTMLGenerator()
{
    CloseCurrentPageFile();
}

void CHTMLGenerator::WritePage(const TextPage& page, const std::vector<PageImage>& images, std::int32_t pageNumber)
{
    CPageFile* file = PreparePageFile(pageNumber);
    const std::string anchor = "<a id=\"page-" + std::to_string(pageNumber) + "\"></a>";
    // A page that is one picture (a comic's page, a scan) gets a screen of
    // its own, the picture scaled to fit it.
    if (images.size() == 1 && !HasText(page)) {
        file->Write("<div class=\"pagepic\">" + anchor + "<img class=\"pagepic\" alt=\"\" src=\"" +
                    pictures_.name(images.front().number) + "\" /></div>\r\n");
        NoteWriteError(file->Error());
        return;
    }
    file->Write("<p>" + anchor + "</p>\r\n");
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines) {
            for (const TextSpan& span : line.spans)
                for (const TextChar& ch : span.chars)
                    tally_.add(ch.c, span.style);
            tally_.endLine();
        }
    CPageContent content(page, images, pictures_);
    while (auto writer = content.NextBlockWriter())
        writer->WriteBlock(*file);
    NoteWriteError(file->Error());
}

void CHTMLGenerator::pagePicture(std::int32_t imageNumber, const std::string& title, std::int32_t number)
{
    if (title.empty()) {
        page(TextPage{}, {PageImage{Rect{}, imageNumber}}, number);
        return;
    }
    CPageFile* file = PreparePageFile(number);
    const std::string id = "title-" + std::to_string(++titledPages_);
    const std::string text = XmlEscaped(title);
    file->Write("<div class=\"pagepic\"><h1 id=\"" + id + "\" class=\"pagetitle\"><a id=\"page-" +
                std::to_string(number) + "\"></a>" + text + "</h1><img class=\"pagepic\" alt=\"" + text + "\" src=\"" +
                pictures_.name(imageNumber) + "\" /></div>\r\n");
    NoteWriteError(file->Error());
    NoteTitledPage(*file, id, title, number);
}

bool CHTMLGenerator::WriteImage(std::span<const unsigned char> png, std::string* error)
{
    const std::int32_t number = ++imageCount_;
    const std::string name = pictures_.add(number, png);
    const std::filesystem::path path = outputFolder_ / name;
    std::string failure;
    // The picture is left out (the caller decides what that means), so its
    // failure is not the document's write error.
    if (!WriteTextFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), failure)) {
        if (error)
            *error = std::move(failure);
        return false;
    }
    writtenImages_.push_back(name);
    return true;
}

std::int32_t CHTMLGenerator::GetImageCount() const
{
    return imageCount_;
}

void CHTMLGenerator::WriteStyleSheet(const TextSheet& sheet)
{
    std::string error;
    // EPUB readers scale the text with the reader's font size setting when
    // its sizes are relative to the body text; the MOBI builder works out
    // its own from points.
    const float bodySize = epub_ ? tally_.bodySize() : 0;
    const float largestSize = LargestSizeOverBody * tally_.bodySize();
    if (!CStyleSheetWriter(styleFlags_, bodySize, largestSize).WriteStyleSheet(outputFolder_, sheet, error))
        NoteWriteError(error);
}

void CHTMLGenerator::FinishDocument(const folvara::model::DocumentFacts&)
{
    CloseCurrentPageFile();
}

const std::string& CHTMLGenerator::WriteError() const
{
    return writeError_;
}

void CHTMLGenerator::begin(const folvara::model::DocumentFacts&)
{
}

std::int32_t CHTMLGenerator::picture(std::span<const unsigned char> png, std::string* error)
{
    return WriteImage(png, error) ? imageCount_ : 0;
}

void CHTMLGenerator::page(const TextPage& page, const std::vector<PageImage>& images, std::int32_t number)
{
    WritePage(page, images, number);
}

void CHTMLGenerator::finish(const TextSheet& sheet, const folvara::model::DocumentFacts& facts)
{
    WriteStyleSheet(sheet);
    FinishDocument(facts);
}

std::string CHTMLGenerator::writeError() const
{
    return writeError_;
}

CPageFile* CHTMLGenerator::PreparePageFile(std::int32_t pageNumber)
{
    if (currentPageFile_) {
        // Whole pages only: the file takes another page while there is room
        // for the footer below the limit; one large page may exceed it.
        if (currentPageFile_->BytesWritten() + static_cast<std::int64_t>(PageFooter.size()) < PageFileSizeLimit)
            return currentPageFile_.get();
        CloseCurrentPageFile();
    }
    return OpenPageFile(pageNumber);
}

CPageFile* CHTMLGenerator::OpenPageFile(std::int32_t pageNumber)
{
    // The reflow layout may start two files on one long page. EPUB reading
    // systems expect XHTML content documents to say so in their name; the
    // MOBI builder has always read ".html".
    const std::string extension = epub_ ? ".xhtml" : ".html";
    std::string name = "page-" + std::to_string(pageNumber) + extension;
    for (int k = 2; fileNames_.count(name); ++k)
        name = "page-" + std::to_string(pageNumber) + "-" + std::to_string(k) + extension;
    fileNames_.insert(name);
    const std::filesystem::path path = outputFolder_ / name;
    currentPageFile_ = std::make_unique<CPageFile>(std::move(name), path);
    NoteWriteError(currentPageFile_->Error());
    return currentPageFile_.get();
}

void CHTMLGenerator::CloseCurrentPageFile()
{
    if (!currentPageFile_)
        return;
    currentPageFile_->Close();
    NoteWriteError(currentPageFile_->Error());
    currentPageFile_.reset();
}

void CHTMLGenerator::NoteWriteError(const std::string& error)
{
    if (writeError_.empty())
        writeError_ = error;
}
