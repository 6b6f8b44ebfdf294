// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/Diagnostics.h"

namespace folvara::mobi
{

// Turns each error or warning into a finished line, kept in the order reported, and counts the two
// kinds separately.
void Diagnostics::error(const std::string& file, const std::string& message)
{
    lines_.push_back("Error: " + file + ": " + message);
    ++errors_;
}

void Diagnostics::warning(const std::string& file, const std::string& message)
{
    lines_.push_back("Warning: " + file + ": " + message);
    ++warnings_;
}

} // namespace folvara::mobi
