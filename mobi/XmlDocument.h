// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// XML files of a package, parsed by libxml2 without any network or DTD.
#include <libxml/tree.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace folvara::mobi
{

// One parsed XML document. The XHTML named entities ("&nbsp;", "&eacute;"
// and the rest of the HTML 4 set) are understood although no DTD is read.
class XmlDocument
{
  public:
    // Parses `text`; an ill-formed document gives an empty XmlDocument and
    // the parser's first complaint (with its line, on one line) in `error`.
    // A document that declares entities is refused before any of them is
    // expanded. libxml2 prints nothing. Safe to call on several threads.
    static XmlDocument parse(std::string_view text, std::string& error);

    explicit operator bool() const { return doc_ != nullptr; }
    xmlNode* root() const { return doc_ ? xmlDocGetRootElement(doc_.get()) : nullptr; }

  private:
    struct Free {
        void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    };
    std::unique_ptr<xmlDoc, Free> doc_;
};

// Helpers over libxml2 nodes; names are compared without namespace prefix.
std::string_view localName(const xmlNode* node);
bool isElement(const xmlNode* node, std::string_view name);
// The attribute's value, or an empty string when it is missing. `name` may
// carry a prefix ("opf:role"): any namespace's attribute of that local name
// is then accepted.
std::string attributeOf(const xmlNode* node, std::string_view name);
bool hasAttribute(const xmlNode* node, std::string_view name);
// All text below `node`, whitespace collapsed and trimmed.
std::string collapsedText(const xmlNode* node);
// The first child element with this local name, or null.
xmlNode* firstChildElement(const xmlNode* node, std::string_view name);

} // namespace folvara::mobi
