// SPDX-License-Identifier: AGPL-3.0-or-later
// The engine: one MuPDF context, made at construction and freed at
// destruction, that converts one document per ConvertFile call.
#pragma once

#include "engine/ComObject.h"
#include "engine/ComRef.h"
#include "engine/PDFParser.h"

#include <cstddef>
#include <string>

struct fz_context;

class CPDFParserEngine final : public ComObject<IPDFParser>
{
  public:
    // Makes the context: default memory functions, no locks (one thread),
    // a 256 MiB resource store, anti-aliasing level 8, MuPDF's warnings and
    // errors sent to the callback instead of standard error. The count
    // starts at 0.
    CPDFParserEngine();

    // Holds callback (may be null) with a reference; returns S_OK.
    HRESULT SetCallback(IPDFParserCallback* callback) override;
    // See IPDFParser. Never throws.
    HRESULT ConvertFile(const std::string& sourcePath, const std::string& outputFolder, ConversionOptions options,
                        ConversionStatus* status) override;

    static constexpr std::size_t ResourceStoreLimit = 268435456;
    static constexpr int AntiAliasLevel = 8;

  private:
    // When the count reaches 0: the context is freed, then the callback released.
    ~CPDFParserEngine() override;

    // MuPDF's warning and error callbacks: each message goes to the
    // callback's ReportMessage.
    static void OnWarning(void* user, const char* message);
    static void OnError(void* user, const char* message);
    void Report(const char* kind, const char* message) noexcept;

    ComRef<IPDFParserCallback> callback_;
    fz_context* ctx_ = nullptr;
};
