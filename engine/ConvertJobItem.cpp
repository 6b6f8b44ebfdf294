// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/ComRef.h"
#include "engine/PDFParseCallback.h"
#include "engine/PDFParser.h"

#include <new>

// Converts one source file with a newly made engine, which reports through an adapter around the
// host and gets its folder and options from it; BeginFile comes first and EndFile gets the status
// even when no engine or adapter could be made.
void ConvertJobItem(IParseWrapperCallback& host, const std::string& sourcePath, std::int32_t index, const IID& engineId)
{
    host.BeginFile(index);
    // Holds as it stands when no engine is made; without memory for the adapter only the kind
    // changes.
    ConversionStatus status{E_FAIL, folvara::model::FailureKind::NoEngine, {}, {}};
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
            engine->ConvertFile(sourcePath, folder, options, &status);
        } else {
            status.failure = folvara::model::FailureKind::OutOfMemory;
        }
    }
    host.EndFile(sourcePath, index, 1, status);
    // No ComRef owns the engine, so its reference is let go by hand, after EndFile.
    if (engine)
        engine->Release();
}
