// SPDX-License-Identifier: AGPL-3.0-or-later
// The web and mail addresses a book may link to. A reading system opens them
// outside the book, and EPUB checkers refuse an address that is not a URI,
// so an address is written only in a form that is one.
#pragma once

#include <string>
#include <string_view>

namespace folvara::oebps
{

// The address as a link of the book: an http, https, ftp or mailto address
// as the document gives it, with what cannot stand in a URI percent-encoded
// (blanks, quotes, angle brackets, letters outside ASCII, a '%' that begins
// no escape, square brackets outside the host, a second '#'), and checked
// against the URI syntax. "" when the address is of another scheme (a
// script, a file of the reader's machine), holds a control character, lacks
// the host or mailbox it needs, or is no URI even so: its text stays, without
// the link.
std::string linkableAddress(std::string_view address);

} // namespace folvara::oebps
