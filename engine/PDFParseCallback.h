// Turns the application's host into the IPDFParserCallback that an engine
// holds: every report is forwarded to the host unchanged.
#pragma once

#include "engine/PDFParser.h"

class CPDFParseCallback final : public IPDFParserCallback {
public:
    // host is not owned and must outlive the adapter. The count starts at 0.
    explicit CPDFParseCallback(IParseWrapperCallback& host) : host_(host) {}

    // Only IID_IUnknown is answered; E_INVALIDARG for a null out pointer,
    // E_NOTIMPL for any other id.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    std::int32_t AddRef() override;
    // Destroys the adapter when the count reaches 0.
    std::int32_t Release() override;

    std::int32_t ReportProgress(std::int32_t pagesDone) override;
    std::int32_t ReportPageCount(std::int32_t pageCount) override;
    bool IsStopRequested() override;

private:
    ~CPDFParseCallback() = default;

    std::int32_t references_ = 0;
    IParseWrapperCallback& host_;
};
