// SPDX-License-Identifier: AGPL-3.0-or-later
// The XHTML paragraph a text block writer is assembling: "<p>", spans of
// styled text, "</span></p>". Assembled in memory and written to the page
// file with one write call when flushed.
#pragma once

#include "model/TextPage.h"
#include "oebps/PictureFiles.h"

#include <string>

// The href of a link of the document in a page file: "#page-N" for page N of
// the document, "#page-N:Y" when the link names the place Y on it (the
// generator points it at the heading there or the file holding that page
// when the document is finished), a web or mail address in a form that is a
// URI (see linkableAddress), "" for a target a book cannot lead to.
std::string LinkHref(const folvara::model::LinkTarget& target);

class CPageFile;

class CParagraph
{
  public:
    // pictures names the inline pictures and knows their heights; both
    // outlive the paragraph.
    CParagraph(CPageFile& pageFile, const folvara::oebps::PictureFiles& pictures);

    // Opens the span of a style that differs from the previous span's: the
    // first span of the paragraph opens plainly. At the start of a further
    // line of the paragraph the lines are joined by "&nbsp;" (closing the
    // open span first when the style's id changes); inside a line the new
    // span follows the old one directly, since the page's own blanks are the
    // only ones between the spans of a line.
    void BeginStyle(const TextStyle& style, bool startsLine);
    // Puts the text that follows inside a link to href ("" for none): the
    // open link ends where the href changes, and before its span closes
    // (the next span of the same link opens it again).
    void SetLink(const std::string& href);
    // Appends one character, escaped.
    void AppendChar(std::int32_t codePoint);
    // Closes the open span and writes the paragraph; a paragraph in which no
    // span was opened is dropped. The paragraph starts afresh afterwards.
    void Flush();

  private:
    void Reset();
    void CloseLink();

    CPageFile& pageFile_;
    const folvara::oebps::PictureFiles& pictures_;
    std::string text_;
    const TextStyle* currentStyle_ = nullptr;
    bool atStart_ = true;
    std::string linkHref_; // of the open link; empty when none is open
};
