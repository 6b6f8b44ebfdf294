// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The tree walk that turns one XHTML document into the book's MOBI 6 flow.
#include "mobi/BookFlow.h"
#include "mobi/Diagnostics.h"
#include "mobi/DocumentStyleSheets.h"
#include "mobi/StyleCascade.h"

#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace folvara::mobi
{

// Appends blocks, text runs (whitespace collapsed, soft hyphens dropped),
// pictures, links and link targets of each document to a BookFlow, every
// element in the style the cascade gives it. What MOBI 6 readers cannot
// show is left out. Linear in the size of the document. Single-threaded.
class HtmlFlattener
{
  public:
    // `bookDocuments` holds the names of all documents that will be in the
    // book, so links to anything else can be told apart; it must outlive
    // the flattener, like the other arguments.
    HtmlFlattener(BookFlow& flow, DocumentStyleSheets& sheets, Diagnostics& diagnostics,
                  const std::unordered_set<std::string>& bookDocuments);

    // Appends the body `body` of the document `name` whose root element is `html`.
    void addDocument(const std::string& name, const xmlNode* html, const xmlNode* body);

  private:
    void walk(const xmlNode* element, std::uint32_t parentStyle);
    void walkChildren(const xmlNode* element, std::uint32_t style);
    void addText(std::string_view text, const ResolvedStyle& style);
    void addAnchor(const std::string& id);
    void addAnchorsBelow(const xmlNode* element);
    void settleAnchors();
    void startBlock(std::string_view tag, const ResolvedStyle& style, const xmlNode* element);
    void endBlock(std::string_view tag, const ResolvedStyle& style);
    void push(FlowItem::Kind kind, std::string text = {}, std::uint32_t target = 0);

    BookFlow& flow_;
    DocumentStyleSheets& sheets_;
    Diagnostics& diagnostics_;
    const std::unordered_set<std::string>& bookDocuments_;
    StyleCascade styles_;

    // State of the document being added.
    std::string documentName_;
    std::uint32_t documentIndex_ = 0;
    const CssStyleSheet* sheet_ = nullptr;
    bool afterSpace_ = true; // collapse whitespace across element boundaries
    bool inLink_ = false;
    float previousBottomPt_ = 0; // space below the block that ended last
    // A target lands before the block starts that still lack content, so
    // that links point at a tag and not into text. Targets met while such a
    // run of block starts (from `runStart_` on) is open wait in `heldAnchors_`
    // and go in together once something else comes.
    std::size_t runStart_ = 0;
    std::vector<FlowItem> heldAnchors_;
};

} // namespace folvara::mobi
