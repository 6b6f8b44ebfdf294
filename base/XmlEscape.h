// SPDX-License-Identifier: AGPL-3.0-or-later
// Escaping well-formed text for XML and HTML markup: the markup the
// builder writes (MOBI 6 and KF8) from the package it read. Text straight
// from a document, which may hold characters XML forbids or broken UTF-8,
// goes through the OEBPS writers' XmlEscaped (oebps/XmlText.h) instead.
//
// Plain functions; any thread; nothing throws but std::bad_alloc.
#pragma once

#include <string>
#include <string_view>

namespace folvara::base
{

// Appends `text` with &, < and > escaped, and " too when `attribute` (the
// text goes between double quotes).
void appendEscaped(std::string& out, std::string_view text, bool attribute);

// ` name="value"` with the value escaped.
std::string attributeText(std::string_view name, std::string_view value);

} // namespace folvara::base
