// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/FileNameTitle.h"

#include <algorithm>
#include <cctype>

namespace folvara::model
{

namespace
{

// Extensions of the files documents are made from or printed to.
constexpr std::string_view FileExtensions[] = {".dvi", ".tex", ".doc", ".docx", ".odt", ".rtf",  ".txt",  ".pdf",
                                               ".ps",  ".eps", ".xps", ".wpd",  ".qxd", ".indd", ".pages"};

bool endsWithIgnoringCase(std::string_view text, std::string_view ending)
{
    // Without this check, text.end() minus the ending's size would point before the text. Equal
    // sizes pass, so ".pdf" alone matches.
    if (text.size() < ending.size())
        return false;
    return std::equal(
        ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()), [](char a, char b) {
            // tolower needs a value that fits unsigned char; a UTF-8 byte above 0x7F may be
            // negative as a plain char.
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
}

} // namespace

bool looksLikeFileName(std::string_view title)
{
    // Trailing blanks would hide the extension: "thesis.dvi " matches once trimmed. An all-blank
    // title becomes empty and matches nothing.
    while (!title.empty() && std::isspace(static_cast<unsigned char>(title.back())))
        title.remove_suffix(1);
    return std::any_of(std::begin(FileExtensions), std::end(FileExtensions),
                       [&](std::string_view extension) { return endsWithIgnoringCase(title, extension); });
}

} // namespace folvara::model
