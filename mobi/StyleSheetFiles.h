// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The package's style sheet files, each read once and shared by both parts
// of a joint book.
#include "mobi/Diagnostics.h"
#include "mobi/OpfPackage.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace folvara::mobi
{

class StyleSheetFiles
{
  public:
    explicit StyleSheetFiles(const OpfPackage& package) : package_(package) {}

    // The text of the style sheet `name` (package-relative), linked from
    // the document `from`. Null when it lies outside the package or cannot
    // be read: a warning says so the first time. The text stays at its
    // address for the life of this object. Single-threaded.
    const std::string* text(const std::string& name, const std::string& from, Diagnostics& diagnostics);

  private:
    const OpfPackage& package_;
    std::unordered_map<std::string, std::optional<std::string>> files_;
};

} // namespace folvara::mobi
