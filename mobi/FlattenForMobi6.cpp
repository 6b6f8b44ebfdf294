// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/FlattenForMobi6.h"

#include "mobi/DocumentStyleSheets.h"
#include "mobi/HtmlFlattener.h"

namespace folvara::mobi
{

BookFlow flattenForMobi6(const BookPackage& book, const std::vector<ParsedDocument>& documents,
                         StyleSheetFiles& styleSheets, Diagnostics& diagnostics)
{
    BookFlow flow;
    // Room for the flow up front: growing it step by step would copy a big
    // book's items many times over.
    std::uintmax_t sourceBytes = 0;
    for (const ParsedDocument& document : documents) {
        std::error_code ignored;
        const std::uintmax_t size = std::filesystem::file_size(book.package.pathOf(*document.item), ignored);
        sourceBytes += ignored ? 0 : size;
    }
    flow.items.reserve(static_cast<std::size_t>(sourceBytes / 32));

    DocumentStyleSheets sheets(styleSheets);
    HtmlFlattener flattener(flow, sheets, diagnostics, book.documentNames);
    for (const ParsedDocument& document : documents) {
        if (!flow.documents.empty())
            flow.items.push_back(
                {FlowItem::Kind::PageBreak, 0, 0, static_cast<std::uint32_t>(flow.documents.size() - 1), {}, {}});
        flattener.addDocument(document.item->name, document.xml.root(), document.body);
    }
    return flow;
}

} // namespace folvara::mobi
