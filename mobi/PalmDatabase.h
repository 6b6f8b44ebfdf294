// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The Palm database container every MOBI file is.
#include "mobi/ByteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace folvara::mobi
{

// The internal database name for a title: ASCII letters and digits, '_'
// for spaces and anything else (accented Latin letters lose their
// accents), at most 31 bytes, "Untitled" when nothing is left.
std::string palmDatabaseName(const std::string& title);

// The whole file: the 78-byte header of type BOOK and creator MOBI, the
// record list (unique ids 0, 2, 4 ...), two gap bytes, then the records
// back to back. `timestamp` is Unix time.
Bytes buildPalmDatabase(const std::string& name, std::uint32_t timestamp, const std::vector<Bytes>& records);

} // namespace folvara::mobi
