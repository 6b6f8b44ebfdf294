// The XHTML paragraph a text block writer is assembling: "<p>", spans of
// styled text, "</span></p>". Assembled in memory and written to the page
// file with one write call when flushed.
#pragma once

#include "model/TextPage.h"

#include <string>

class CPageFile;

class CParagraph
{
  public:
    explicit CParagraph(CPageFile& pageFile);

    // Opens the span of a style that differs from the previous span's: the
    // first span of the paragraph opens plainly; later ones are joined by
    // "&nbsp;", closing the open span first when the style's id changes.
    void BeginStyle(const TextStyle& style);
    // Appends one character, escaped.
    void AppendChar(std::int32_t codePoint);
    // Closes the open span and writes the paragraph; a paragraph in which no
    // span was opened is dropped. The paragraph starts afresh afterwards.
    void Flush();

  private:
    void Reset();

    CPageFile& pageFile_;
    std::string text_;
    const TextStyle* currentStyle_ = nullptr;
    bool atStart_ = true;
};
