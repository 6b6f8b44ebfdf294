// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The label an index entry points at in the CNCX records: a forward varint
// length, then the bytes. `offset` is (record number << 16 | byte offset).
#include <mobi.h>

#include <cstdint>
#include <string>

// A readable marker stands in for a missing record or a label that runs
// past its record, so a test shows it in its failure message.
std::string cncxString(const MOBIPdbRecord* cncx, std::uint32_t offset);
