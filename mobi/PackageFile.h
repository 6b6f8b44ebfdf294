// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Reading the files of a package without letting the package reach past its
// own folder or hang the builder on something that is not a file.
#include <filesystem>
#include <string>

namespace folvara::mobi
{

// Reads a whole regular file. Anything else (a folder, a FIFO, a device) is
// refused without blocking; on failure returns false with the reason in
// `error`.
bool readRegularFile(const std::filesystem::path& path, std::string& content, std::string& error);

// Reads `path` only when its real path (every symbolic link followed) lies
// inside `realFolder`, itself a real path, and names a regular file; a link
// to a file outside the folder is refused with a reason saying so.
bool readFileInside(const std::filesystem::path& realFolder, const std::filesystem::path& path, std::string& content,
                    std::string& error);

} // namespace folvara::mobi
