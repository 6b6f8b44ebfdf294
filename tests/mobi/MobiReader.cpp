/*
 * Loads a MOBI book from memory with libmobi and answers questions about its text, EXTH records,
 * table of contents and pictures. The constructor fills data_, which every getter reads and the
 * destructor frees; status_ keeps the result of the load. Nothing parsed is kept between calls:
 * text() unpacks the book anew each time, and toc() builds and frees its own parse. Results are
 * copies and outlive the reader.
 */
#include "MobiReader.h"

#include "CncxString.h"

#include <cstdio>

MobiReader::MobiReader(const std::vector<std::uint8_t>& file)
{
    data_ = mobi_init();
    FILE* stream = fmemopen(const_cast<std::uint8_t*>(file.data()), file.size(), "rb");
    if (stream) {
        status_ = mobi_load_file(data_, stream);
        std::fclose(stream);
    }
}

MobiReader::~MobiReader()
{
    mobi_free(data_);
}

std::string MobiReader::text() const
{
    // One byte more than the largest text leaves room for a terminating zero.
    std::string text(mobi_get_text_maxsize(data_) + 1, '\0');
    // Goes in as the size of the buffer and comes back as the length of the text, to which the
    // string is then cut.
    std::size_t length = text.size();
    // A failure is returned as this marker in place of the text, so a comparison in a test will
    // show it.
    if (mobi_get_rawml(data_, text.data(), &length) != MOBI_SUCCESS)
        return "<rawml failed>";
    text.resize(length);
    return text;
}

std::vector<std::string> MobiReader::exthStrings(MOBIExthTag tag) const
{
    std::vector<std::string> values;
    MOBIExthHeader* start = nullptr;
    // A tag may occur several times; start remembers where the next search continues.
    for (MOBIExthHeader* record = mobi_next_exthrecord_by_tag(data_, tag, &start); record;
         record = mobi_next_exthrecord_by_tag(data_, tag, &start)) {
        values.emplace_back(static_cast<const char*>(record->data), record->size);
        // start is null once the match was the last record. Another call would then begin again at
        // the first record and the loop would not end.
        if (!start)
            break;
    }
    return values;
}

std::optional<std::uint32_t> MobiReader::exthNumber(MOBIExthTag tag) const
{
    const MOBIExthHeader* record = mobi_get_exthrecord_by_tag(data_, tag);
    // An absent record gives nullopt, which differs from a stored 0.
    if (!record)
        return std::nullopt;
    return mobi_decode_exthvalue(static_cast<const unsigned char*>(record->data), record->size);
}

std::optional<std::vector<MobiReader::TocEntry>> MobiReader::toc() const
{
    MOBIRawml* rawml = mobi_init_rawml(data_);
    if (!rawml)
        return std::nullopt;
    // Stays nullopt when parsing fails or the book has no NCX; an NCX without entries gives an
    // empty list instead.
    std::optional<std::vector<TocEntry>> result;
    if (mobi_parse_rawml(rawml, data_) == MOBI_SUCCESS && rawml->ncx) {
        result.emplace();
        for (std::size_t i = 0; i < rawml->ncx->entries_count; ++i) {
            const MOBIIndexEntry& entry = rawml->ncx->entries[i];
            TocEntry out;
            for (std::size_t t = 0; t < entry.tags_count; ++t) {
                const MOBIIndexTag& tag = entry.tags[t];
                if (tag.tagvalues_count == 0)
                    continue;
                // Only the first value of a tag is used. Fields whose tag is absent keep the
                // defaults of TocEntry.
                const std::uint32_t value = tag.tagvalues[0];
                switch (tag.tagid) {
                case 1:
                    out.offset = value;
                    break;
                case 2:
                    out.length = value;
                    break;
                case 3:
                    out.label = cncxString(rawml->ncx->cncx_record, value);
                    break;
                case 4:
                    out.depth = value;
                    break;
                case 21:
                    out.parent = value;
                    break;
                case 22:
                    out.firstChild = value;
                    break;
                case 23:
                    out.lastChild = value;
                    break;
                default:
                    break;
                }
            }
            result->push_back(out);
        }
    }
    // Labels and numbers were copied into result, so the parse can go now, on the failure path
    // too.
    mobi_free_rawml(rawml);
    return result;
}

std::vector<std::string> MobiReader::images() const
{
    std::vector<std::string> images;
    const std::size_t first = mobi_get_first_resource_record(data_);
    if (first == MOBI_NOTSET)
        return images;
    // Takes each record from the first resource on, without checking its type, up to the FLIS
    // record or the end of the file.
    for (const MOBIPdbRecord* record = mobi_get_record_by_seqnumber(data_, first); record; record = record->next) {
        const std::string bytes(reinterpret_cast<const char*>(record->data), record->size);
        // rfind with position 0 tests only the start of the record, so FLIS further inside a
        // picture does not end the walk.
        if (bytes.rfind("FLIS", 0) == 0)
            break;
        images.push_back(bytes);
    }
    return images;
}
