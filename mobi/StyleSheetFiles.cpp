// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/StyleSheetFiles.h"

namespace folvara::mobi
{

// Looks a style sheet up by name and reads it from the package on the first request only. A
// refused or failed read leaves an empty optional in the map, so later requests return null
// without another read or warning.
const std::string* StyleSheetFiles::text(const std::string& name, const std::string& from, Diagnostics& diagnostics)
{
    auto [file, added] = files_.try_emplace(name);
    if (added) {
        std::string content, error;
        if (!isInsidePackage(name))
            diagnostics.warning(from, "style sheet '" + name + "' lies outside the package folder and is left out");
        else if (!package_.read(name, content, error))
            diagnostics.warning(name, "cannot read the style sheet (" + error + "); its styles are left out");
        else
            file->second = std::move(content);
    }
    return file->second ? &*file->second : nullptr;
}

} // namespace folvara::mobi
