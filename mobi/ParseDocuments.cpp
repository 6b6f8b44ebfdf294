// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/ParseDocuments.h"

#include "mobi/WorkerPool.h"

#include <libxml/parser.h>

namespace folvara::mobi
{

std::optional<std::vector<ParsedDocument>> parseDocuments(const BookPackage& book, Diagnostics& diagnostics)
{
    const std::size_t count = book.documents.size();
    std::vector<ParsedDocument> documents(count);
    std::vector<std::string> problems(count);
    xmlInitParser(); // once, before threads use the parser
    // The jobs share no lock: each writes only to slot i of two vectors that already have their
    // full size, so nothing is moved while other threads work.
    forEachJob(count, [&](std::size_t i) {
        ParsedDocument& document = documents[i];
        document.item = book.documents[i];
        std::string content, error;
        if (!book.package.read(document.item->name, content, error)) {
            problems[i] = "cannot read the document (" + error + ")";
            return;
        }
        document.xml = XmlDocument::parse(content, error);
        if (!document.xml) {
            problems[i] = "the document is not well-formed XHTML (" + error + ")";
            return;
        }
        document.body = firstChildElement(document.xml.root(), "body");
        if (!document.body)
            problems[i] = "the document has no <body> element";
    });
    // Problems are reported here rather than in the jobs, so their order follows the spine and not
    // the timing of the threads, and only the calling thread touches `diagnostics`.
    bool failed = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!problems[i].empty()) {
            diagnostics.error(book.documents[i]->name, problems[i]);
            failed = true;
        }
    }
    // Checked after the loop, so one build lists every bad document.
    if (failed)
        return std::nullopt;
    return documents;
}

} // namespace folvara::mobi
