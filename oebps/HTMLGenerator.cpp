#include "oebps/HTMLGenerator.h"

#include "oebps/PageContent.h"

#include <mupdf/fitz.h>

namespace
{

// The pixmap laid over white, without its alpha channel. MuPDF's samples
// are premultiplied, so over white a colour sample c of alpha a is c + 255 - a.
fz_pixmap* NewOpaqueCopy(fz_context* ctx, fz_pixmap* pixmap)
{
    const int width = fz_pixmap_width(ctx, pixmap), height = fz_pixmap_height(ctx, pixmap);
    const int components = fz_pixmap_components(ctx, pixmap);
    fz_pixmap* opaque = fz_new_pixmap(ctx, fz_pixmap_colorspace(ctx, pixmap), width, height, nullptr, 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = fz_pixmap_samples(ctx, pixmap) + y * fz_pixmap_stride(ctx, pixmap);
        unsigned char* to = fz_pixmap_samples(ctx, opaque) + y * fz_pixmap_stride(ctx, opaque);
        for (int x = 0; x < width; ++x, from += components) {
            const int alpha = from[components - 1];
            for (int i = 0; i < components - 1; ++i)
                *to++ = static_cast<unsigned char>(from[i] + 255 - alpha);
        }
    }
    return opaque;
}

// Plain C so that MuPDF's error jump crosses no C++ object. Returns null on
// success, else MuPDF's message (valid until its next error).
const char* SavePixmapAsPng(fz_context* ctx, fz_pixmap* pixmap, const char* path)
{
    fz_pixmap* opaque = nullptr;
    const char* failure = nullptr;
    fz_var(opaque);
    fz_var(failure);
    fz_try(ctx)
    {
        if (fz_pixmap_alpha(ctx, pixmap))
            opaque = NewOpaqueCopy(ctx, pixmap);
        fz_save_pixmap_as_png(ctx, opaque ? opaque : pixmap, path);
    }
    fz_always(ctx) fz_drop_pixmap(ctx, opaque);
    fz_catch(ctx) failure = fz_caught_message(ctx);
    return failure;
}

} // namespace

CHTMLGenerator::CHTMLGenerator(const ConversionOptions& options)
    : outputFolder_(options.OutputFolder), styleFlags_{options.IgnoreFontFamily != 0, options.IgnoreFontSize != 0,
                                                       options.IgnoreFontColor != 0, options.IgnoreItalic != 0,
                                                       options.IgnoreBold != 0}
{
}

CHTMLGenerator::~CHTMLGenerator()
{
    CloseCurrentPageFile();
}

void CHTMLGenerator::WritePage(const TextPage& page, const std::vector<PageImage>& images, std::int32_t pageNumber)
{
    CPageFile* file = PreparePageFile(pageNumber);
    file->Write("<p><a id=\"page-" + std::to_string(pageNumber) + "\"></a></p>\r\n");
    CPageContent content(page, images);
    while (auto writer = content.NextBlockWriter())
        writer->WriteBlock(*file);
    NoteWriteError(file->Error());
}

bool CHTMLGenerator::WriteImage(fz_context* ctx, fz_pixmap* pixmap)
{
    const std::int32_t number = ++imageCount_;
    const std::filesystem::path path = outputFolder_ / ("image-" + std::to_string(number) + ".png");
    if (const char* failure = SavePixmapAsPng(ctx, pixmap, path.c_str())) {
        // The picture is left out (the caller decides what that means); a
        // partly written file must not stay behind.
        fz_warn(ctx, "cannot write %s: %s", path.c_str(), failure);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    writtenImages_.push_back(number);
    return true;
}

std::int32_t CHTMLGenerator::GetImageCount() const
{
    return imageCount_;
}

void CHTMLGenerator::WriteStyleSheet(const TextSheet& sheet)
{
    std::string error;
    if (!CStyleSheetWriter(styleFlags_).WriteStyleSheet(outputFolder_, sheet, error))
        NoteWriteError(error);
}

void CHTMLGenerator::FinishDocument(fz_context*, fz_document*)
{
    CloseCurrentPageFile();
}

const std::string& CHTMLGenerator::WriteError() const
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
    std::string name = "page-" + std::to_string(pageNumber) + ".html";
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
