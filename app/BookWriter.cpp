// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/BookWriter.h"

#include "layout/ReflowSink.h"
#include "oebps/EPubHtmlGenerator.h"

// Picks where pages go: straight into the writer with KeepLines, otherwise into a ReflowSink that
// takes over the writer and its flow input.
std::unique_ptr<folvara::model::PageSink> MakeBookWriter(const ConversionOptions& options)
{
    auto writer = std::make_unique<CEPubHtmlGenerator>(options);
    if (options.KeepLines)
        return writer;
    // Fetched before the hand-over, because the move leaves writer null.
    folvara::model::FlowSink& flow = writer->FlowInput();
    return std::make_unique<folvara::layout::ReflowSink>(std::move(writer), flow);
}
