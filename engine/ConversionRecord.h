// What ConvertFile keeps for one document while it is converted.
#pragma once

#include "engine/ComRef.h"
#include "engine/ConversionOptions.h"
#include "engine/PDFParser.h"
#include "engine/TextPage.h"
#include "oebps/EPubHtmlGenerator.h"

#include <memory>
#include <string>

struct fz_context;

struct ConversionRecord {
    ConversionRecord(fz_context* context, const ConversionOptions& options, IPDFParserCallback* reportTo)
        : ctx(context), callback(reportTo), sheet(context), generator(std::make_unique<CEPubHtmlGenerator>(options)),
          ignoreImages(options.IgnoreImages)
    {
    }

    fz_context* ctx;                               // the engine's; not owned
    ComRef<IPDFParserCallback> callback;           // may be null
    TextSheet sheet;                               // document-wide styles, ids from 0
    std::unique_ptr<CEPubHtmlGenerator> generator; // destroyed first, completing the last page file
    std::int32_t ignoreImages;
    std::string sourcePath; // UTF-8, whole; named in MuPDF's warnings
};
