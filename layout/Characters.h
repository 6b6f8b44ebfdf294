// SPDX-License-Identifier: AGPL-3.0-or-later
// What the layout's rules ask of a single character.
#pragma once

namespace folvara::layout
{

// A space of any width, a tab or a zero-width space: white between words.
bool IsBlank(char32_t c);
// A letter of any script.
bool IsLetter(char32_t c);

} // namespace folvara::layout
