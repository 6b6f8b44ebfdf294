// Writes one document's OEBPS folder: page files, pictures, styles.css,
// toc.ncx and content.opf. Made by the engine per document; used on the
// worker thread only.
//
// Call order: construction; per page any number of WriteImage/GetImageCount
// pairs, then WritePage; WriteStyleSheet; FinishDocument; destruction, which
// completes the last page file.
//
// Nothing here throws or lets a MuPDF error escape: write failures are kept
// as a one-line reason in WriteError().
#pragma once

#include "engine/ConversionOptions.h"
#include "engine/TextPage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct fz_context;
struct fz_pixmap;
struct fz_document;

class CEPubHtmlGenerator {
public:
    explicit CEPubHtmlGenerator(const ConversionOptions& options);
    virtual ~CEPubHtmlGenerator();

    // images are in reading order; pageNumber counts from 1.
    virtual void WritePage(const TextPage& page, const std::vector<PageImage>& images, std::int32_t pageNumber);
    // Adds 1 to the image count and saves the pixmap (grey or RGB) as
    // "image-N.png". False when the file could not be written; the count has
    // advanced all the same.
    virtual bool WriteImage(fz_context* ctx, fz_pixmap* pixmap);
    virtual std::int32_t GetImageCount() const;
    virtual void WriteStyleSheet(const TextSheet& sheet);
    virtual void FinishDocument(fz_context* ctx, fz_document* document);

    // The first write failure, as "cannot write FILE: reason"; empty if none.
    const std::string& WriteError() const;

};
