// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/PalmDatabase.h"

#include <algorithm>
#include <string_view>

namespace folvara::mobi
{

namespace
{

// Base letters of the Latin-1 letters U+00C0..U+00FF ('_' where none fits).
constexpr std::string_view kLatin1Letters = "AAAAAAACEEEEIIII"
                                            "DNOOOOO_OUUUUYTs"
                                            "aaaaaaaceeeeiiii"
                                            "dnooooo_ouuuuyty";

} // namespace

// Walks the UTF-8 title byte by byte; the limit of 31 counts bytes written, not bytes read. "é" is
// C3 A9, so index A9 - 80 = 41 in the letter table gives 'e'. Continuation bytes reached on their
// own add nothing, which is why a three-byte character leaves a single '_'.
std::string palmDatabaseName(const std::string& title)
{
    std::string name;
    for (std::size_t i = 0; i < title.size() && name.size() < 31; ++i) {
        const auto c = static_cast<unsigned char>(title[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            name.push_back(static_cast<char>(c));
        } else if (c < 0x80) {
            name.push_back('_');
        } else if ((c == 0xC3) && i + 1 < title.size() && static_cast<unsigned char>(title[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(title[i + 1]) <= 0xBF) {
            name.push_back(kLatin1Letters[static_cast<unsigned char>(title[i + 1]) - 0x80]);
            ++i;
        } else if ((c & 0xC0) == 0xC0) {
            name.push_back('_'); // one '_' per other character, not per byte
        }
    }
    // True for an empty name as well, so an empty title and one of nothing but spaces or symbols
    // both end here.
    if (name.find_first_not_of('_') == std::string::npos)
        return "Untitled";
    return name;
}

Bytes buildPalmDatabase(const std::string& name, std::uint32_t timestamp, const std::vector<Bytes>& records)
{
    const auto count = static_cast<std::uint32_t>(records.size());
    std::size_t total = 78 + 8 * std::size_t(count) + 2;
    for (const Bytes& record : records)
        total += record.size();
    ByteWriter file;
    file.reserve(total);
    file.append(std::string_view(name).substr(0, 31));
    // At least one zero always follows the name: 31 characters get 1, 10 characters get 22, and
    // the field is 32 bytes either way.
    file.fill(0, 32 - std::min<std::size_t>(name.size(), 31));
    file.u16(0);         // attributes
    file.u16(0);         // version
    file.u32(timestamp); // creation
    file.u32(timestamp); // modification
    file.u32(0);         // last backup
    file.u32(0);         // modification number
    file.u32(0);         // app info
    file.u32(0);         // sort info
    file.append("BOOK");
    file.append("MOBI");
    file.u32(2 * count - 1); // unique id seed
    file.u32(0);             // next record list
    file.u16(static_cast<std::uint16_t>(count));

    // Offsets count from the start of the file. With 3 records the first lies at 78 + 24 + 2 =
    // 104; if it holds 100 bytes the second is at 204. The records must follow in this same order,
    // with nothing between them.
    std::uint32_t offset = 78 + 8 * count + 2;
    for (std::uint32_t i = 0; i < count; ++i) {
        file.u32(offset);
        file.u32(2 * i); // attributes 0, unique id 2i
        offset += static_cast<std::uint32_t>(records[i].size());
    }
    file.u16(0);
    for (const Bytes& record : records)
        file.append(record);
    return file.take();
}

} // namespace folvara::mobi
