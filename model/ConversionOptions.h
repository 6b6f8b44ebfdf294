// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct ConversionOptions;

namespace folvara::model
{
class PageSink; // model/PageSink.h

// Makes the sink for one document; options are final (OutputFolder and
// FallbackTitle filled in). May return null, which fails the document.
using PageSinkFactory = std::function<std::unique_ptr<PageSink>(const ConversionOptions& options)>;
} // namespace folvara::model

// Configures the engine and the page sink for one document.
// The host fills the integer members and MakeSink (GetOptions); the
// engine fills OutputFolder from the folder argument of ConvertFile. Paths
// are UTF-8 and never cut to a length.
inline constexpr std::int32_t OutputFormatMobi = 0;
inline constexpr std::int32_t OutputFormatEpub = 1;
// When the pages are written as one picture each: for documents laid out as
// fixed pages (slides, posters, dense sheets), for every document, or never.
inline constexpr std::int32_t PagesAsPicturesAutomatic = 0;
inline constexpr std::int32_t PagesAsPicturesAlways = 1;
inline constexpr std::int32_t PagesAsPicturesNever = 2;

struct ConversionOptions {
    std::string OutputFolder;
    std::int32_t NcxKind = 0;          // 1: CNcxCreator, 2: CKindleNcxCreator, other: none
    std::int32_t IgnoreImages = 0;     // non-zero: no pictures captured or written
    std::int32_t IgnoreFontFamily = 0; // non-zero: style rules carry no font family
    std::int32_t IgnoreFontSize = 0;   // non-zero: style rules carry no font size
    std::int32_t IgnoreFontColor = 0;  // non-zero: style rules carry no colour
    std::int32_t IgnoreItalic = 0;     // non-zero: style rules carry no italic
    std::int32_t IgnoreBold = 0;       // non-zero: style rules carry no bold
    // Non-zero: the page sink writes each page's lines as they stand ("Keep
    // the PDF's line breaks"); zero: through the reflow layout.
    std::int32_t KeepLines = 0;
    // What the package is made for: OutputFormatMobi (content.opf for the
    // MOBI builder) or OutputFormatEpub (also package.opf and nav.xhtml).
    std::int32_t OutputFormat = 0;
    // Non-zero: the first page, drawn to fit the reader's screen, is the
    // book's cover picture.
    std::int32_t CoverFromFirstPage = 0;
    // PagesAsPicturesAutomatic, PagesAsPicturesAlways or PagesAsPicturesNever.
    std::int32_t PagesAsPictures = PagesAsPicturesAutomatic;
    // Non-zero: a scanned page (one picture with invisible text over it)
    // gives its text, reflowed as any text, instead of its picture.
    std::int32_t UseScanText = 0;
    // The book's title when the document names none; the engine fills it
    // with the source file's name without its extension.
    std::string FallbackTitle;
    // Makes what the pages are written to; without it no document converts.
    folvara::model::PageSinkFactory MakeSink;
};
