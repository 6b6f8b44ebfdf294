#include "oebps/DocumentInfo.h"

#include "oebps/XmlText.h"

#include <mupdf/fitz.h>

#include <vector>

namespace
{

// Values longer than this are cut; the package documents never held more.
constexpr std::size_t MaxInfoBytes = 255;

// Plain C so that MuPDF's error jump crosses no C++ object: the size the
// value needs including its terminator, or -1.
int LookupMetadata(fz_context* ctx, fz_document* document, const char* key, char* buffer, int size)
{
    int needed = -1;
    fz_var(needed);
    fz_try(ctx) needed = fz_lookup_metadata(ctx, document, key, buffer, size);
    fz_catch(ctx) needed = -1;
    return needed;
}

} // namespace

std::string GetDocumentInfo(fz_context* ctx, fz_document* document, const char* key)
{
    if (!ctx || !document)
        return {};
    const std::string infoKey = std::string(FZ_META_INFO) + key;
    std::vector<char> buffer(MaxInfoBytes + 1);
    int needed = LookupMetadata(ctx, document, infoKey.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    if (needed < 0)
        return {};
    // Read the whole value so that the cut below lands between characters.
    if (static_cast<std::size_t>(needed) > buffer.size()) {
        buffer.resize(static_cast<std::size_t>(needed));
        needed = LookupMetadata(ctx, document, infoKey.c_str(), buffer.data(), static_cast<int>(buffer.size()));
        if (needed < 0)
            return {};
    }
    const std::string_view value(buffer.data());
    return std::string(CutAtCharBoundary(value, MaxInfoBytes));
}
