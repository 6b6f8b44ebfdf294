// SPDX-License-Identifier: AGPL-3.0-or-later
// A fresh folder of its own under the system's temporary folder, for one
// test; removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class TemporaryFolder
{
  public:
    // Throws std::runtime_error when no folder can be made.
    TemporaryFolder();
    // Never throws: a folder that cannot be removed is left behind.
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of name inside the folder, as text.
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};
