// SPDX-License-Identifier: AGPL-3.0-or-later
// Turns the application's host into the IPDFParserCallback that an engine
// holds: every report is forwarded to the host unchanged.
#pragma once

#include "engine/ComObject.h"
#include "engine/PDFParser.h"

class CPDFParseCallback final : public ComObject<IPDFParserCallback>
{
  public:
    // host is not owned and must outlive the adapter. The count starts at 0.
    explicit CPDFParseCallback(IParseWrapperCallback& host) : host_(host) {}

    std::int32_t ReportProgress(std::int32_t pagesDone) override;
    std::int32_t ReportPageCount(std::int32_t pageCount) override;
    bool IsStopRequested() override;
    bool GetPassword(const std::string& sourcePath, int attempt, std::string& password) override;
    void ReportMessage(const std::string& message) override;

  private:
    ~CPDFParseCallback() override = default;

    IParseWrapperCallback& host_;
};
