// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/DocumentStyleSheets.h"

#include "mobi/Ascii.h"
#include "mobi/OpfPackage.h"
#include "mobi/XmlDocument.h"

#include <deque>
#include <vector>

namespace folvara::mobi
{

// Walks the children of the document's head once, gathering the texts of linked sheets and style
// elements in document order, and beside them a key that spells out the same sequence. The key
// decides whether a sheet parsed earlier is returned or a new one is filled from the gathered
// texts, so documents with the same sources in the same order share one sheet.
const CssStyleSheet& DocumentStyleSheets::sheetFor(const xmlNode* html, const std::string& name,
                                                   Diagnostics& diagnostics)
{
    std::vector<const std::string*> sources;
    std::deque<std::string> styleElements; // keeps its texts in place as it grows
    std::string key;
    if (const xmlNode* head = firstChildElement(html, "head")) {
        for (const xmlNode* node = head->children; node; node = node->next) {
            if (isElement(node, "link") &&
                asciiLowered(attributeOf(node, "rel")).find("stylesheet") != std::string::npos) {
                const ResolvedHref href = resolveHref(name, attributeOf(node, "href"));
                if (href.external)
                    continue;
                if (const std::string* text = files_.text(href.name, name, diagnostics)) {
                    sources.push_back(text);
                    key += href.name + '\n';
                }
            } else if (isElement(node, "style")) {
                std::string text;
                for (const xmlNode* child = node->children; child; child = child->next)
                    if (child->content)
                        text += reinterpret_cast<const char*>(child->content);
                // The text must enter the key before the move below gives it away.
                key += "<style>" + text + '\n';
                sources.push_back(&styleElements.emplace_back(std::move(text)));
            }
        }
    }
    // Map entries stay in place as others are added, so sheets returned earlier remain valid.
    auto [sheet, added] = sheets_.try_emplace(key);
    if (added)
        for (const std::string* source : sources)
            sheet->second.parse(*source);
    return sheet->second;
}

} // namespace folvara::mobi
