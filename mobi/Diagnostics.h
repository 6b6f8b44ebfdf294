// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The problems met while building one book, each one line naming its file.
#include <string>
#include <vector>

namespace folvara::mobi
{

// Collects "Error: FILE: what" and "Warning: FILE: what" lines in the order
// they were met. An error means no book is written; warnings leave a book
// that lacks something. Single-threaded.
class Diagnostics
{
  public:
    void error(const std::string& file, const std::string& message);
    void warning(const std::string& file, const std::string& message);

    bool hasErrors() const { return errors_ > 0; }
    bool hasWarnings() const { return warnings_ > 0; }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
    int errors_ = 0;
    int warnings_ = 0;
};

} // namespace folvara::mobi
