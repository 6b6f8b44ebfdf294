// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// A small CSS reader: enough of CSS 2.1 for the style sheets of OEBPS
// packages. Selectors are limited to element, class and element.class
// forms (several classes allowed, and "*"); rules with any other selector
// (descendants, ids, pseudo-classes) and at-rules are skipped.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folvara::mobi
{

struct CssDeclaration {
    std::string property; // lower case
    std::string value;    // trimmed, "!important" removed
    bool important = false;
};

// Parses the inside of a rule block or a style attribute.
std::vector<CssDeclaration> parseDeclarations(std::string_view block);

class CssStyleSheet
{
  public:
    // Adds the rules of `text` after those already held (later rules win
    // over earlier ones of the same specificity).
    void parse(std::string_view text);

    // Appends the declarations that apply to an element, lowest priority
    // first, so that applying them in order gives the cascade's result
    // (important declarations last).
    void collect(std::string_view element, const std::vector<std::string_view>& classes,
                 std::vector<const CssDeclaration*>& out) const;

    bool empty() const { return rules_.empty(); }

  private:
    struct Rule {
        std::string element; // empty: any element
        std::vector<std::string> classes;
        int specificity = 0;
        std::size_t order = 0;
        std::vector<CssDeclaration> declarations;
    };

    void addRule(std::string_view selector, const std::vector<CssDeclaration>& declarations);

    std::vector<Rule> rules_;
    // Rules by their element name (rules without classes) and by their first
    // class, so an element only looks at rules that can match it.
    std::unordered_map<std::string, std::vector<std::size_t>> byElement_;
    std::unordered_map<std::string, std::vector<std::size_t>> byClass_;
    std::vector<std::size_t> universal_;
};

} // namespace folvara::mobi
