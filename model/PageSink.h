// SPDX-License-Identifier: AGPL-3.0-or-later
// Where the engine hands a document's content, page by page: the OEBPS
// writer, or a stage in front of it. The engine owns the sink it makes for
// each document and calls it on one thread at a time (pictures and pages may
// come from two threads in turn).
//
// Call order: begin; for each page any number of picture calls for the
// page's pictures, then page (or pagePicture); finish (not called when the document failed
// or was stopped); destruction, which completes what finish would not have.
//
// A sink never throws for a write failure: it keeps the first one, which the
// engine reports as the document's failure. It may throw std::bad_alloc.
#pragma once

#include "model/ConversionOptions.h"
#include "model/DocumentFacts.h"
#include "model/TextPage.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace folvara::model
{

class PageSink
{
  public:
    virtual ~PageSink() = default;

    // Before the first page; facts hold the information entries and the
    // outline (the links follow at finish).
    virtual void begin(const DocumentFacts& facts) = 0;
    // One picture of the page about to be written, as PNG bytes (JPEG bytes,
    // told apart by their first bytes, for a photograph in an EPUB). Returns the
    // number the page's images refer to it by (from 1, each picture a new
    // one), or 0 when it was not kept, with the reason in *error (when not
    // null). A picture that was not kept may still use up a number.
    virtual std::int32_t picture(std::span<const unsigned char> png, std::string* error) = 0;
    // A page (number from 1) with its pictures in reading order.
    virtual void page(const TextPage& page, const std::vector<PageImage>& images, std::int32_t number) = 0;
    // A page (number from 1) drawn whole as the picture imageNumber (a scan,
    // a slide), which gets a screen of its own; title, when not empty, names
    // it in the navigation. By default a page of that one picture.
    virtual void pagePicture(std::int32_t imageNumber, const std::string& title, std::int32_t number)
    {
        (void)title;
        page(TextPage{}, {PageImage{Rect{}, imageNumber}}, number);
    }
    // After the last page: sheet holds every style the pages used, facts
    // everything the engine read, links included.
    virtual void finish(const TextSheet& sheet, const DocumentFacts& facts) = 0;
    // The first write failure as one line ("cannot write FILE: reason");
    // empty if none.
    virtual std::string writeError() const = 0;
};

} // namespace folvara::model
