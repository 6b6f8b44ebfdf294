// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Escaping text for the markup the builder writes (MOBI 6 and KF8).
#include <string>
#include <string_view>

namespace folvara::mobi
{

// Appends `text` with &, < and > escaped, and " too when `attribute` (the
// text goes between double quotes).
void appendEscaped(std::string& out, std::string_view text, bool attribute);

// ` name="value"` with the value escaped.
std::string attributeText(std::string_view name, std::string_view value);

} // namespace folvara::mobi
