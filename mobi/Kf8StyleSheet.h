// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Style sheets for the KF8 part: kept as CSS, with absolute lengths made
// relative to the body text so the reader's font-size setting scales them.
#include <functional>
#include <string>
#include <string_view>

namespace folvara::mobi
{

// Gives the replacement for the address inside url(...), or an empty
// string to keep it as it is.
using CssUrlMapper = std::function<std::string(std::string_view address)>;

// Rewrites `css` (a whole style sheet, or the inside of a style attribute
// when `declarationsOnly` is set): every length in pt, px, pc, in, cm or mm
// inside a rule block becomes em against `bodyPt` (18pt with a 12 pt body
// gives 1.5em); selectors, at-rule preludes, strings and comments stay as
// they are. url(...) addresses are passed through `mapUrl` when given.
std::string relativeCss(std::string_view css, float bodyPt, bool declarationsOnly = false,
                        const CssUrlMapper& mapUrl = {});

} // namespace folvara::mobi
