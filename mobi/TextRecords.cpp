// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/TextRecords.h"

#include "base/Utf8.h"
#include "mobi/PalmDocCompressor.h"
#include "mobi/VarInt.h"
#include "mobi/WorkerPool.h"

#include <algorithm>

using folvara::base::isUtf8Continuation;
using folvara::base::utf8SequenceLength;

namespace folvara::mobi
{

// Cuts the text into fixed-size byte pieces and builds one record from each on the worker threads:
// the piece, compressed or plain, then its multibyte entry, then the index data if asked for. Both
// trailing entries depend only on the shared input and the piece's bounds, never on another
// record, so the records can be built in any order.
Bytes multibyteEntry(std::string_view text, std::size_t pieceEnd)
{
    Bytes entry;
    if (pieceEnd < text.size()) {
        // Find the lead byte of the last character that starts in the piece.
        std::size_t lead = pieceEnd;
        // A UTF-8 character has at most four bytes, so four steps back are enough to meet its lead
        // byte.
        for (int back = 0; back < 4 && lead > 0; ++back) {
            --lead;
            if (!isUtf8Continuation(text[lead]))
                break;
        }
        const std::size_t characterEnd = lead + utf8SequenceLength(text[lead]);
        // A three-byte character starting at 4095 ends at 4098; with the piece ending at 4096, its
        // last two bytes go into the entry, followed by 02.
        if (characterEnd > pieceEnd) {
            // The minimum keeps the copy inside the text when its last character is incomplete.
            const std::size_t overflow = std::min(characterEnd, text.size()) - pieceEnd;
            entry.insert(entry.end(), text.begin() + pieceEnd, text.begin() + pieceEnd + overflow);
        }
    }
    // The size is taken before the push, so the count leaves itself out.
    entry.push_back(static_cast<std::uint8_t>(entry.size()));
    return entry;
}

Bytes tbsEntry(const std::vector<TbsEntry>& entries, std::uint32_t start, std::uint32_t end)
{
    int spanning = -1;
    std::vector<std::uint32_t> starts, ends, complete;
    for (const TbsEntry& e : entries) {
        const std::uint64_t s = e.offset;
        // Added in 64 bits, so that a large offset plus length cannot wrap round and seem to end
        // early.
        const std::uint64_t stop = std::uint64_t(e.offset) + e.length;
        // Both ranges are half-open: an entry that stops exactly at `start` or begins exactly at
        // `end` does not touch this record.
        if (s >= end || stop <= start)
            continue;
        const bool beginsInside = s >= start;
        const bool endsInside = stop <= end;
        if (beginsInside && endsInside)
            complete.push_back(e.index);
        else if (beginsInside)
            starts.push_back(e.index);
        else if (endsInside)
            ends.push_back(e.index);
        else
            spanning = static_cast<int>(e.index);
    }

    Bytes data;
    if (spanning >= 0) {
        // The index sits above the low three bits, which tell the three cases apart: a spanning
        // entry 2 gives 2 * 8 + 3 = 19, written as the byte 93.
        appendForwardVwi(data, static_cast<std::uint32_t>(spanning) * 8 + 3);
        data.push_back(0x80);
        data.push_back(0x80);
    } else if (complete.empty() && ((starts.size() == 1 && ends.empty()) || (ends.size() == 1 && starts.empty()))) {
        appendForwardVwi(data, (starts.empty() ? ends[0] : starts[0]) * 8 + 2);
        data.push_back(0x80);
    } else if (!starts.empty() || !ends.empty() || !complete.empty()) {
        // Several entries are described by their lowest index and their number: 3, 4 and 5 give 3
        // * 8 + 6 = 30, so the bytes 9E 80 03.
        std::uint32_t first = UINT32_MAX;
        for (const auto* list : {&starts, &ends, &complete})
            for (std::uint32_t index : *list)
                first = std::min(first, index);
        const std::size_t count = starts.size() + ends.size() + complete.size();
        appendForwardVwi(data, first * 8 + 6);
        data.push_back(0x80);
        data.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(count, 0xFF)));
    }

    // The size counts itself, so it may need one more byte than the data alone.
    std::uint32_t total = static_cast<std::uint32_t>(data.size()) + 1;
    // Three data bytes give a total of 4, which fits in one byte, 84; no data gives 81.
    for (;;) {
        Bytes size;
        appendBackwardVwi(size, total);
        if (data.size() + size.size() == total) {
            data.insert(data.end(), size.begin(), size.end());
            return data;
        }
        total = static_cast<std::uint32_t>(data.size() + size.size());
    }
}

std::vector<Bytes> buildTextRecords(std::string_view text, Compression compression, const std::vector<TbsEntry>* tbs)
{
    // Rounds up, so 4097 bytes make two records and an empty text makes none.
    const std::size_t count = (text.size() + kTextRecordSize - 1) / kTextRecordSize;
    std::vector<Bytes> records(count);
    runWorkers(count, [&](JobQueue& queue) {
        PalmDocCompressor compressor;
        // Records are built here first and then copied at their final size,
        // so that the book's memory is not taken up by room for the worst case.
        Bytes scratch;
        scratch.reserve(kTextRecordSize + kTextRecordSize / 8 + 64);
        while (const auto job = queue.take()) {
            const std::size_t k = *job;
            const std::size_t start = k * kTextRecordSize;
            const std::size_t end = std::min(start + kTextRecordSize, text.size());
            const std::string_view piece = text.substr(start, end - start);
            scratch.clear();
            if (compression == Compression::PalmDoc)
                compressor.compress(piece, scratch);
            else
                scratch.assign(piece.begin(), piece.end());
            // Takes the whole text, not the piece, because the bytes it copies lie beyond the
            // piece's end.
            const Bytes multibyte = multibyteEntry(text, end);
            scratch.insert(scratch.end(), multibyte.begin(), multibyte.end());
            if (tbs) {
                const Bytes index = tbsEntry(*tbs, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end));
                scratch.insert(scratch.end(), index.begin(), index.end());
            }
            // No lock is needed: the vector already has its full size, and each job number, and so
            // each element, goes to one worker.
            records[k].assign(scratch.begin(), scratch.end());
        }
    });
    return records;
}

} // namespace folvara::mobi
