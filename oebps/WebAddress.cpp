// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/WebAddress.h"

#include <uriparser/Uri.h>

#include <array>
#include <cctype>
#include <cstdio>

namespace folvara::oebps
{

namespace
{

// The schemes a reading system opens outside the book.
constexpr std::array<std::string_view, 4> WebSchemes = {"http:", "https:", "ftp:", "mailto:"};
// Characters that may not stand in a URI but may be escaped (besides the
// bytes of non-ASCII letters).
constexpr std::string_view EscapedCharacters = " \"<>\\^`{|}";

bool StartsWithIgnoringCase(std::string_view text, std::string_view start)
{
    if (text.size() < start.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != start[i])
            return false;
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void AppendEscaped(std::string& out, unsigned char byte)
{
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%02X", byte);
    out += escape;
}

// The address with what cannot stand in a URI escaped; "" when it holds a
// control character, which no link should carry.
std::string Escaped(std::string_view address)
{
    // Square brackets belong around an IPv6 host, in the authority
    // ("//host:port") that follows the scheme; elsewhere they are escaped.
    const std::size_t colon = address.find(':');
    std::size_t authorityStart = std::string_view::npos, authorityEnd = std::string_view::npos;
    if (address.substr(colon + 1, 2) == "//") {
        authorityStart = colon + 3;
        authorityEnd = address.find_first_of("/?#", authorityStart);
        if (authorityEnd == std::string_view::npos)
            authorityEnd = address.size();
    }
    std::string out;
    out.reserve(address.size() + 16);
    bool inFragment = false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        const bool inAuthority = i >= authorityStart && i < authorityEnd;
        if (c < 0x20 || c == 0x7F)
            return {};
        if (c == '%') {
            const bool escape = i + 2 < address.size() && std::isxdigit(static_cast<unsigned char>(address[i + 1])) &&
                                std::isxdigit(static_cast<unsigned char>(address[i + 2]));
            if (escape)
                out += '%';
            else
                AppendEscaped(out, c);
        } else if (c == '#' && !inFragment) {
            out += '#';
            inFragment = true;
        } else if (c >= 0x80 || c == '#' || EscapedCharacters.find(static_cast<char>(c)) != std::string_view::npos ||
                   ((c == '[' || c == ']') && !inAuthority)) {
            AppendEscaped(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// True when uri is a URI by RFC 3986's syntax and names the host (web and
// file transfer addresses) or the mailbox (mail addresses) it leads to.
bool IsCompleteUri(const std::string& uri)
{
    UriUriA parsed;
    const char* errorPosition = nullptr;
    if (uriParseSingleUriA(&parsed, uri.c_str(), &errorPosition) != URI_SUCCESS)
        return false;
    const bool hasHost = parsed.hostText.first && parsed.hostText.afterLast != parsed.hostText.first;
    const bool hasPath = parsed.pathHead != nullptr;
    uriFreeUriMembersA(&parsed);
    return StartsWithIgnoringCase(uri, "mailto:") ? hasPath : hasHost;
}

} // namespace

std::string linkableAddress(std::string_view address)
{
    while (!address.empty() && IsBlank(address.front()))
        address.remove_prefix(1);
    while (!address.empty() && IsBlank(address.back()))
        address.remove_suffix(1);
    bool web = false;
    for (std::string_view scheme : WebSchemes)
        web = web || (address.size() > scheme.size() && StartsWithIgnoringCase(address, scheme));
    if (!web)
        return {};
    std::string uri = Escaped(address);
    return !uri.empty() && IsCompleteUri(uri) ? uri : std::string();
}

} // namespace folvara::oebps
