// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/TextBlockWriter.h"

#include "model/Cjk.h"
#include "oebps/Paragraph.h"

namespace
{

const TextChar* FirstChar(const TextLine& line)
{
    for (const TextSpan& span : line.spans)
        if (!span.chars.empty())
            return &span.chars.front();
    return nullptr;
}

} // namespace

void CTextBlockWriter::WriteBlock(CPageFile& pageFile)
{
    if (IsBlank())
        return;
    CParagraph paragraph(pageFile, pictures_);
    bool firstLine = true;
    char32_t lastWritten = 0;
    for (const TextLine& line : block_.lines) {
        if (!firstLine && EndsParagraphBefore(line)) {
            paragraph.Flush();
            lastWritten = 0;
        }
        firstLine = false;
        // Chinese and Japanese lines follow each other without a space.
        const TextChar* first = FirstChar(line);
        const bool spaceBefore = !(first && folvara::model::IsCjk(first->c) && folvara::model::IsCjk(lastWritten));
        const TextStyle* previousSpanStyle = nullptr;
        for (const TextSpan& span : line.spans) {
            if (span.style != previousSpanStyle && span.style)
                paragraph.BeginStyle(*span.style, previousSpanStyle == nullptr && spaceBefore);
            paragraph.SetLink(span.link ? LinkHref(*span.link) : std::string());
            for (const TextChar& ch : span.chars) {
                paragraph.AppendChar(ch.c);
                lastWritten = ch.c;
            }
            previousSpanStyle = span.style;
        }
        layout_.previousLineBox = line.box;
    }
    paragraph.Flush();
}

// A block that is nothing but one blank (or less) writes nothing.
bool CTextBlockWriter::IsBlank() const
{
    if (block_.lines.empty())
        return true;
    if (block_.lines.size() != 1)
        return false;
    const auto& spans = block_.lines.front().spans;
    if (spans.empty())
        return true;
    if (spans.size() != 1)
        return false;
    const auto& chars = spans.front().chars;
    return chars.empty() || (chars.size() == 1 && chars.front().c == ' ');
}

// A line that begins left of where the previous one ended is a new
// paragraph when that previous line stopped well short of the right edge.
// A line beginning at or right of the previous end is another piece of the
// same visual line.
bool CTextBlockWriter::EndsParagraphBefore(const TextLine& line) const
{
    const Rect& previous = layout_.previousLineBox;
    return previous.x1 > line.box.x0 && layout_.contentBox.x1 > previous.x1 + CPageLayoutState::ShortLineMargin;
}
