// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/ComRef.h"
#include "engine/PDFParseCallback.h"
#include "engine/PDFParser.h"

#include <new>
#include <utility>

void ConvertJobItem(IParseWrapperCallback& host, const std::string& sourcePath, std::int32_t index, const IID& engineId)
{
    host.BeginFile(index);
    ConversionStatus status{E_FAIL, "cannot make the conversion engine", {}};
    void* made = nullptr;
    CreatePDFParser(engineId, &made);
    auto* engine = static_cast<IPDFParser*>(made);
    if (engine) {
        // The adapter lives while this step, the engine or its document
        // record holds it; the engine releases it last.
        if (auto* adapter = new (std::nothrow) CPDFParseCallback(host)) {
            ComRef<IPDFParserCallback> callback(adapter);
            engine->SetCallback(callback.get());
            std::string folder;
            host.GetOutputFolder(folder);
            ConversionOptions options;
            host.GetOptions(options);
            status.reason.clear();
            status.code = engine->ConvertFile(sourcePath, folder, options, &status.reason);
            if (Succeeded(status.code))
                status.damage = std::exchange(status.reason, {});
        } else {
            status.reason = "out of memory";
        }
    }
    host.EndFile(sourcePath, index, 1, status);
    if (engine)
        engine->Release();
}
