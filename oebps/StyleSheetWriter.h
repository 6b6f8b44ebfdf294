// SPDX-License-Identifier: AGPL-3.0-or-later
// Writes "styles.css": the fixed rules, then one "span.sN" rule per text
// style, newest style first. The Ignore flags drop single declarations from
// every rule.
#pragma once

#include "model/TextPage.h"

#include <filesystem>
#include <string>

struct StyleFlags {
    bool ignoreFontFamily = false;
    bool ignoreFontSize = false;
    bool ignoreFontColor = false;
    bool ignoreItalic = false;
    bool ignoreBold = false;
};

// The general rules at the top of the style sheet: paragraphs, pictures,
// headings (not justified, not indented) and pages that are one picture.
extern const std::string_view FixedStyleRules;

class CStyleSheetWriter
{
  public:
    // bodySize > 0: font sizes are written in em of that size (the body
    // text's), else in points. largestSize > 0: no text is set larger than
    // that many points (a title set for a wide page would not let one of
    // its words fit a small screen's width).
    explicit CStyleSheetWriter(StyleFlags flags, float bodySize = 0, float largestSize = 0)
        : flags_(flags), bodySize_(bodySize), largestSize_(largestSize)
    {
    }

    // The whole style sheet for the sheet's styles.
    std::string StyleSheetText(const TextSheet& sheet) const;
    // The one-line rule of a style, ended by CR LF.
    std::string StyleRule(const TextStyle& style) const;
    // Writes "styles.css" into folder. On failure returns false and sets
    // error to "cannot write FILE: reason".
    bool WriteStyleSheet(const std::filesystem::path& folder, const TextSheet& sheet, std::string& error) const;

  private:
    StyleFlags flags_;
    float bodySize_;
    float largestSize_;
};

// Text is set at most this many times the body text's size: a heading
// stands out at that size, and its longest word still fits a 6-inch
// screen's width.
constexpr float LargestSizeOverBody = 2.0f;

// True when the font's face says italic, or else its full name (subset
// prefix included) contains "Italic" or "Oblique".
bool IsItalicFont(const TextStyle& style);
// True when the font's face says bold, or else its full name contains "Bold".
bool IsBoldFont(const TextStyle& style);
