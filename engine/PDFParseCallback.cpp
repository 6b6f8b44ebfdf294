#include "engine/PDFParseCallback.h"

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
