// SPDX-License-Identifier: AGPL-3.0-or-later
// Writes a whole text file of the OEBPS folder at once.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Creates or truncates the file and writes the bytes. On failure returns false
// and sets error to "cannot write FILE: reason"; a partly written file is
// removed so that nothing refers to a broken file.
bool WriteTextFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);
