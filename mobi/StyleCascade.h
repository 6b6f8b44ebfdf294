// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The cascade: each element's style from its parent's, the element's own
// defaults, the document's style sheets and its style attribute.
#include "mobi/BookFlow.h"
#include "mobi/CssStyleSheet.h"

#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folvara::mobi
{

struct ResolvedStyle {
    // Inherited.
    InlineFormat format;
    std::string align;
    float indentPt = 0;
    bool hasIndent = false;
    bool preformatted = false;
    // Not inherited.
    float marginTopPt = 0;
    float marginBottomPt = 0;
    float paddingTopPt = 0;
    float paddingBottomPt = 0;
    bool hidden = false;
};

// Resolves and numbers styles; elements that resolve alike (same parent
// style, name, classes, style attribute and sheet) share one number.
// Single-threaded.
class StyleCascade
{
  public:
    StyleCascade();

    // The number of the root style: medium size, black, no alignment.
    static constexpr std::uint32_t kRoot = 0;

    // The style of `element` (local name `name`, lower case) under the
    // style `parent`, with the rules of `sheet`, which must outlive this.
    std::uint32_t styleOf(const xmlNode* element, std::string_view name, std::uint32_t parent,
                          const CssStyleSheet& sheet);
    const ResolvedStyle& operator[](std::uint32_t style) const { return styles_[style]; }

  private:
    std::vector<ResolvedStyle> styles_;
    std::unordered_map<std::string, std::uint32_t> cache_;
};

} // namespace folvara::mobi
