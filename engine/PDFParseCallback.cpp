#include "engine/PDFParseCallback.h"

HRESULT CPDFParseCallback::QueryInterface(const IID& iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    if (!(iid == IID_IUnknown))
        return E_NOTIMPL;
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

std::int32_t CPDFParseCallback::AddRef()
{
    return ++references_;
}

std::int32_t CPDFParseCallback::Release()
{
    const std::int32_t count = --references_;
    if (count == 0)
        delete this;
    return count;
}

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
