// The engine: one MuPDF context, made at construction and freed at
// destruction, that converts one document per ConvertFile call.
#pragma once

#include "engine/ComRef.h"
#include "engine/PDFParser.h"

struct fz_context;

class CPDFParserEngine final : public IPDFParser {
public:
    // Makes the context: default memory functions, no locks (one thread),
    // a 256 MiB resource store, anti-aliasing level 8. The count starts at 0.
    CPDFParserEngine();

    // Only IID_IUnknown is answered (IID_IPDFParser included gets
    // E_NOTIMPL); E_INVALIDARG for a null out pointer.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    std::int32_t AddRef() override;
    // Destroys the engine when the count reaches 0: the context is freed,
    // then the callback released.
    std::int32_t Release() override;

    // Holds callback (may be null) with a reference; returns S_OK.
    HRESULT SetCallback(IPDFParserCallback* callback) override;
    // See IPDFParser. Never throws.
    HRESULT ConvertFile(const std::string& sourcePath, const std::string& outputFolder, ConversionOptions options,
                        std::string* reason) override;

    static constexpr std::size_t ResourceStoreLimit = 268435456;
    static constexpr int AntiAliasLevel = 8;

private:
    ~CPDFParserEngine();

    std::int32_t references_ = 0;
    ComRef<IPDFParserCallback> callback_;
    fz_context* ctx_ = nullptr;
};
