// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// What each XHTML element is to the builder: the one table of block
// elements for both parts of a book.
#include <string_view>

namespace folvara::mobi
{

enum class ElementCategory {
    Dropped,     // never shown: head, script, media and form controls
    Block,       // written as the MOBI 6 block tag of its role
    Transparent, // a table's row groups: their rows take their place
    Inline,      // everything else, br, hr and img included
};

struct ElementRole {
    ElementCategory category;
    std::string_view blockTag; // the MOBI 6 tag a block is written as
};

// The role of an element by its lower-case local name.
ElementRole roleOf(std::string_view name);

// Whether an element starts a block of its own (hr included): KF8 gives
// these an aid attribute and may cut fragments between them.
bool isBlockElement(std::string_view name);

} // namespace folvara::mobi
