// SPDX-License-Identifier: AGPL-3.0-or-later
// Identifiers made from a name (a document's hash, a title): 16 bytes of it
// as a version 5 UUID, written as the URN books carry.
#pragma once

#include <array>
#include <string>

namespace folvara::model
{

// "urn:uuid:xxxxxxxx-xxxx-5xxx-yxxx-xxxxxxxxxxxx" from bytes, with the
// version (5) and variant bits set over theirs.
std::string NameUuidUrn(std::array<unsigned char, 16> bytes);

} // namespace folvara::model
