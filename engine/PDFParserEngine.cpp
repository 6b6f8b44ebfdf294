// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/PDFParserEngine.h"

#include "engine/ConversionRecord.h"
#include "engine/DocumentConverter.h"
#include "engine/MuPdf.h"
#include "engine/PageHandOff.h"
#include "engine/PicturePipeline.h"

#include <filesystem>
#include <memory>
#include <new>
#include <utility>

HRESULT CreatePDFParser(const IID& iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    if (!(iid == IID_IPDFParser))
        return E_NOTIMPL;
    auto* engine = new (std::nothrow) CPDFParserEngine();
    if (!engine)
        return E_FAIL;
    engine->AddRef();
    *object = static_cast<IPDFParser*>(engine);
    return S_OK;
}

void CPDFParserEngine::OnWarning(void* user, const char* message)
{
    static_cast<CPDFParserEngine*>(user)->Report("warning: ", message);
}

void CPDFParserEngine::OnError(void* user, const char* message)
{
    static_cast<CPDFParserEngine*>(user)->Report("error: ", message);
}

void CPDFParserEngine::Report(const char* kind, const char* message) noexcept
{
    if (!callback_ || !message)
        return;
    // MuPDF calls this inside its own error handling: nothing may escape.
    try {
        callback_->ReportMessage(kind + std::string(message));
    } catch (...) {
    }
}

CPDFParserEngine::CPDFParserEngine()
{
    ctx_ = fz_new_context(nullptr, nullptr, ResourceStoreLimit);
    if (!ctx_)
        return;
    // MuPDF's messages go to the host, never straight to standard error,
    // where they would land inside a command line's progress line.
    fz_set_warning_callback(ctx_, &CPDFParserEngine::OnWarning, this);
    fz_set_error_callback(ctx_, &CPDFParserEngine::OnError, this);
    fz_set_aa_level(ctx_, AntiAliasLevel);
    if (!engine::Guarded(ctx_, [this] { fz_register_document_handlers(ctx_); })) {
        fz_drop_context(ctx_);
        ctx_ = nullptr;
    }
}

CPDFParserEngine::~CPDFParserEngine()
{
    fz_drop_context(ctx_);
    callback_.reset();
}

HRESULT CPDFParserEngine::SetCallback(IPDFParserCallback* callback)
{
    if (callback != callback_.get())
        callback_.reset(callback);
    return S_OK;
}

HRESULT CPDFParserEngine::ConvertFile(const std::string& sourcePath, const std::string& outputFolder,
                                      ConversionOptions options, ConversionStatus* result)
{
    using folvara::model::FailureKind;
    ConversionStatus status;
    try {
        if (!ctx_) {
            status = {E_FAIL, FailureKind::OutOfMemory, {}, {}};
        } else {
            options.OutputFolder = outputFolder;
            options.FallbackTitle = std::filesystem::path(sourcePath).stem().string();
            auto sink = options.MakeSink ? options.MakeSink(options) : nullptr;
            if (!sink) {
                status = {E_FAIL, FailureKind::NoPageWriter, {}, {}};
            } else {
                // The record's members are destroyed sink first, then the
                // styles and their fonts, then the callback reference.
                // Pictures are made on the other cores, and each page is laid
                // out on a thread of its own, while the page loop goes on.
                sink = std::make_unique<engine::PageHandOff>(std::move(sink));
                sink = std::make_unique<engine::PicturePipeline>(ctx_, std::move(sink),
                                                                 engine::PictureWorkersForThisMachine());
                ConversionRecord record(ctx_, options, callback_.get(), std::move(sink));
                status = ConvertDocument(record, sourcePath);
            }
            // Repeated warnings are held back until another one comes.
            fz_flush_warnings(ctx_);
        }
    } catch (const std::bad_alloc&) {
        status = {E_FAIL, FailureKind::OutOfMemory, {}, {}};
    } catch (const std::exception& error) {
        status = {E_FAIL, FailureKind::Unexpected, error.what(), {}};
    }
    const HRESULT code = status.code;
    if (result)
        *result = std::move(status);
    return code;
}
