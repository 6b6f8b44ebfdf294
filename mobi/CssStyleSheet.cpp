// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/CssStyleSheet.h"

#include "mobi/CssScanner.h"

#include <algorithm>
#include <cctype>

namespace folvara::mobi
{

namespace
{

// Turns style sheet text into rules and finds the declarations that apply to an element. parse
// gathers selector text and block from the scanner's pieces, has parseDeclarations split the
// block, and gives each selector of a comma list to addRule, which files the rule under a class,
// an element or the universal list. collect takes its candidates from those lists, checks them and
// sorts them by priority. The lists hold positions in `rules_`, which stay valid because rules are
// only appended.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isIdentifierCharacter(char c)
{
    // Bytes from 0x80 up count as part of a name, so UTF-8 names pass without being decoded.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// One "property: value" item of a declaration block.
void addDeclaration(std::string_view item, std::vector<CssDeclaration>& declarations)
{
    // Only the first colon separates, so a value may hold further colons, as an address does.
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos)
        return;
    CssDeclaration declaration;
    declaration.property = lowered(trimmed(item.substr(0, colon)));
    std::string_view value = trimmed(item.substr(colon + 1));
    // Spaces and case around the mark do not matter: "red ! Important" gives the value "red" with
    // `important` set. Other text after a '!' stays in the value.
    const std::size_t bang = value.rfind('!');
    if (bang != std::string_view::npos && lowered(trimmed(value.substr(bang + 1))) == "important") {
        declaration.important = true;
        value = trimmed(value.substr(0, bang));
    }
    declaration.value = std::string(value);
    if (!declaration.property.empty() && !declaration.value.empty())
        declarations.push_back(std::move(declaration));
}

} // namespace

std::vector<CssDeclaration> parseDeclarations(std::string_view block)
{
    std::vector<CssDeclaration> declarations;
    std::string item;
    int parentheses = 0;
    scanCss(block, [&](const CssPiece& piece) {
        // A semicolon inside parentheses belongs to the value. One inside a string never gets here
        // as a Semicolon, since the scanner delivers strings whole.
        if (piece.kind == CssPiece::Kind::Semicolon && parentheses == 0) {
            addDeclaration(item, declarations);
            item.clear();
            return;
        }
        // A space in place of the comment keeps the words on its two sides apart.
        if (piece.kind == CssPiece::Kind::Comment) {
            item.push_back(' ');
            return;
        }
        // A Url piece carries its own '(' in its text, so that one is not counted, yet its ')'
        // arrives separately. The max keeps the count from going below zero there.
        if (piece.text == "(")
            ++parentheses;
        else if (piece.text == ")")
            parentheses = std::max(0, parentheses - 1);
        item += piece.text;
    });
    // The last declaration needs no semicolon. If nothing is left, the item has no colon and is
    // ignored.
    addDeclaration(item, declarations);
    return declarations;
}

void CssStyleSheet::parse(std::string_view source)
{
    using Kind = CssPiece::Kind;
    std::string prelude, block;
    // Zero means outside any block, where text goes to `prelude`; above zero it goes to `block`.
    int depth = 0;
    scanCss(source, [&](const CssPiece& piece) {
        if (piece.kind == Kind::Comment) {
            (depth == 0 ? prelude : block).push_back(' ');
            return;
        }
        if (depth == 0) {
            if (piece.kind == Kind::OpenBrace) {
                depth = 1;
                block.clear();
            } else if (piece.kind == Kind::Semicolon || piece.kind == Kind::CloseBrace) {
                prelude.clear(); // a block-less at-rule such as @import, or a stray brace
            } else {
                prelude += piece.text;
            }
            return;
        }
        // Inner braces change the depth and are also copied into `block`, so a nested at-rule is
        // one block up to its outermost '}'. A block that is never closed adds no rule.
        if (piece.kind == Kind::OpenBrace) {
            ++depth;
        } else if (piece.kind == Kind::CloseBrace && --depth == 0) {
            const std::string_view selectors = trimmed(prelude);
            // At-rules (@media, @font-face, @page) and their insides are skipped.
            if (!selectors.empty() && selectors.front() != '@') {
                const auto declarations = parseDeclarations(block);
                std::size_t from = 0;
                // For "h1, h2" the comma at 2 gives "h1" and moves `from` to 3; the rest up to 6
                // gives "h2", and `from` = 7 ends the loop.
                while (from <= selectors.size()) {
                    std::size_t comma = selectors.find(',', from);
                    if (comma == std::string_view::npos)
                        comma = selectors.size();
                    addRule(trimmed(selectors.substr(from, comma - from)), declarations);
                    from = comma + 1;
                }
            }
            prelude.clear();
            return;
        }
        block += piece.text;
    });
}

void CssStyleSheet::addRule(std::string_view selector, const std::vector<CssDeclaration>& declarations)
{
    // Empty selectors come from stray commas, as in "h1,,h2".
    if (selector.empty() || declarations.empty())
        return;
    Rule rule;
    std::size_t i = 0;
    if (selector[0] == '*') {
        i = 1;
    } else {
        while (i < selector.size() && isIdentifierCharacter(selector[i]))
            ++i;
        rule.element = lowered(selector.substr(0, i));
    }
    while (i < selector.size()) {
        if (selector[i] != '.')
            return; // a form we do not match
        const std::size_t start = ++i;
        while (i < selector.size() && isIdentifierCharacter(selector[i]))
            ++i;
        if (i == start)
            return;
        // Class names keep their case, unlike the element name.
        rule.classes.emplace_back(selector.substr(start, i - start));
    }
    // "p.note.big" has one element and two classes: 1 + 10 * 2 = 21.
    rule.specificity = (rule.element.empty() ? 0 : 1) + 10 * static_cast<int>(rule.classes.size());
    rule.order = rules_.size();
    rule.declarations = declarations;

    // Taken before the push_back below, so it is the position the rule will get. A rule goes into
    // exactly one list; one with several classes is filed under its first, and collect checks the
    // others.
    const std::size_t index = rules_.size();
    if (!rule.classes.empty())
        byClass_[rule.classes.front()].push_back(index);
    else if (!rule.element.empty())
        byElement_[rule.element].push_back(index);
    else
        universal_.push_back(index);
    rules_.push_back(std::move(rule));
}

// `out` receives pointers into `rules_`, so a later parse can leave them dangling.
void CssStyleSheet::collect(std::string_view element, const std::vector<std::string_view>& classes,
                            std::vector<const CssDeclaration*>& out) const
{
    std::vector<const Rule*> matched;
    for (std::size_t index : universal_)
        matched.push_back(&rules_[index]);
    // Rules store element names in lower case, so `element` must be lower case to match.
    if (const auto found = byElement_.find(std::string(element)); found != byElement_.end())
        for (std::size_t index : found->second)
            matched.push_back(&rules_[index]);
    for (std::string_view name : classes) {
        const auto found = byClass_.find(std::string(name));
        if (found == byClass_.end())
            continue;
        for (std::size_t index : found->second) {
            const Rule& rule = rules_[index];
            // The class lists mix rules for different elements, so "p.note" is still a candidate
            // for a div here.
            if (!rule.element.empty() && rule.element != element)
                continue;
            const bool all = std::all_of(rule.classes.begin(), rule.classes.end(), [&](const std::string& c) {
                return std::find(classes.begin(), classes.end(), c) != classes.end();
            });
            // An element that names a class twice meets the same rule twice; the search keeps it
            // to one entry.
            if (all && std::find(matched.begin(), matched.end(), &rule) == matched.end())
                matched.push_back(&rule);
        }
    }
    // `order` is unique to each rule, so ties in specificity are settled by position in the source
    // and the result does not depend on the sort being stable.
    std::sort(matched.begin(), matched.end(), [](const Rule* a, const Rule* b) {
        return a->specificity != b->specificity ? a->specificity < b->specificity : a->order < b->order;
    });
    // The important declarations go in a second pass over the same order, so one from a weak
    // selector still comes after a normal one from a strong selector.
    for (bool important : {false, true})
        for (const Rule* rule : matched)
            for (const CssDeclaration& declaration : rule->declarations)
                if (declaration.important == important)
                    out.push_back(&declaration);
}

} // namespace folvara::mobi
