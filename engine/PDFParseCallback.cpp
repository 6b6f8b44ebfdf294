// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/PDFParseCallback.h"

// Hands each call to the host on the calling thread and returns the host's answer as it stands, so
// IsStopRequested reaches the host from the engine's watching thread too, with no lock taken here.
std::int32_t CPDFParseCallback::ReportProgress(std::int32_t pagesDone)
{
    return host_.ReportProgress(pagesDone);
}

std::int32_t CPDFParseCallback::ReportPageCount(std::int32_t pageCount)
{
    return host_.ReportPageCount(pageCount);
}

bool CPDFParseCallback::IsStopRequested()
{
    return host_.IsStopRequested();
}

bool CPDFParseCallback::GetPassword(const std::string& sourcePath, int attempt, std::string& password)
{
    return host_.GetPassword(sourcePath, attempt, password);
}

void CPDFParseCallback::ReportMessage(const std::string& message)
{
    host_.ReportMessage(message);
}
