// SPDX-License-Identifier: AGPL-3.0-or-later
// What ConvertFile keeps for one document while it is converted.
#pragma once

#include "engine/ComRef.h"
#include "engine/ImageCapture.h"
#include "engine/PDFParser.h"
#include "engine/PngEncoding.h"
#include "engine/StyleIndex.h"
#include "model/ConversionOptions.h"
#include "model/DocumentFacts.h"
#include "model/PageSink.h"
#include "model/TextPage.h"

#include <mupdf/fitz.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ConversionRecord {
    // sink may be null only for a record that converts nothing.
    ConversionRecord(fz_context* context, const ConversionOptions& options, IPDFParserCallback* reportTo,
                     std::unique_ptr<folvara::model::PageSink> pageSink)
        : ctx(context), callback(reportTo), styles(context, sheet), sink(std::move(pageSink)),
          ignoreImages(options.IgnoreImages), coverFromFirstPage(options.CoverFromFirstPage != 0),
          pictureEffort(options.OutputFormat == OutputFormatEpub ? engine::PngEffort::Small : engine::PngEffort::Fast),
          photoFormat(options.OutputFormat == OutputFormatEpub ? engine::PhotoFormat::Jpeg
                                                               : engine::PhotoFormat::JpegSources),
          pagesAsPictures(options.PagesAsPictures), useScanText(options.UseScanText != 0)
    {
    }

    fz_context* ctx;                                // the engine's; not owned
    ComRef<IPDFParserCallback> callback;            // may be null
    TextSheet sheet;                                // document-wide styles, ids from 0
    engine::StyleIndex styles;                      // finds the sheet's styles; holds their fonts
    folvara::model::DocumentFacts facts;            // filled as the document is read
    std::unique_ptr<folvara::model::PageSink> sink; // destroyed first, completing the last page file
    std::int32_t ignoreImages;
    bool coverFromFirstPage;
    // An EPUB keeps the package's pictures; the MOBI builder reads them once.
    engine::PngEffort pictureEffort;
    engine::PhotoFormat photoFormat;
    std::int32_t pagesAsPictures; // PagesAsPicturesAutomatic, ...Always or ...Never
    bool useScanText;             // a scanned page gives its text, not its picture
    // Whether every page is written as one picture; decided when the first
    // page is converted.
    std::optional<bool> pagesWhole;
    std::string sourcePath;  // UTF-8, whole; named in MuPDF's warnings
    bool anyText = false;    // a page so far held text
    bool anyPicture = false; // a page so far held a picture that was kept
    // Pages (from 1, ascending) that could not be read whole: they failed to
    // load, lost their content, or held a picture too large to decode.
    std::vector<std::int32_t> unreadablePages;
    // While pages are converted: MuPDF's progress and abort flag, which a
    // requested stop sets (StopWatch.h). Null outside the page loop.
    fz_cookie* cookie = nullptr;
};
