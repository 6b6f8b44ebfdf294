// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The fixed records that close each part of a book: FLIS, FCIS and the end
// marker. Readers check their magic and little else, so their bytes are
// the constants every MOBI writer uses.
#include "mobi/ByteWriter.h"

#include <cstdint>

namespace folvara::mobi
{

Bytes flisRecord();

// The KF8 part's FCIS says "2" where the MOBI 6 one says "1" and carries
// one more pair of words.
enum class FcisForm { Mobi6, Kf8 };

// `textLength` is the uncompressed text length of the part.
Bytes fcisRecord(std::uint32_t textLength, FcisForm form);

Bytes endOfFileRecord();

// The record that ends the MOBI 6 part of a joint file in place of its end
// marker; the KF8 part's record 0 follows it.
Bytes boundaryRecord();

} // namespace folvara::mobi
