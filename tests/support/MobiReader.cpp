// SPDX-License-Identifier: AGPL-3.0-or-later
#include "tests/support/MobiReader.h"

#include "tests/support/CncxString.h"

#include <cstdio>
#include <cstdlib>

// Reads a MOBI book through libmobi for tests to compare against. Both constructors turn their
// source into a stdio stream and hand it to load, which picks the part, loads the records into
// data_ and, if that worked, builds the rawml_ tree. Text, title, EXTH values and images come
// straight from data_; the table of contents, documents, flows and resources come from rawml_ and
// are given only when parsed_ is set. ReadMobi runs the whole path once and keeps a short summary.
MobiReader::MobiReader(const std::vector<std::uint8_t>& file, MobiPart part)
{
    // The stream is opened for reading only, which is what allows the const to be cast away. load
    // closes it before the constructor returns.
    load(fmemopen(const_cast<std::uint8_t*>(file.data()), file.size(), "rb"), part);
}

MobiReader::MobiReader(const std::filesystem::path& path, MobiPart part)
{
    load(std::fopen(path.c_str(), "rb"), part);
}

void MobiReader::load(FILE* stream, MobiPart part)
{
    data_ = mobi_init();
    // libmobi picks the part of a joint file while loading, so the flag has to be set before
    // mobi_load_file. Newest keeps the library's default, Mobi6 sets false and Kf8 sets true.
    if (part != MobiPart::Newest)
        data_->use_kf8 = part == MobiPart::Kf8;
    // A stream that could not be opened leaves loaded_ and parsed_ false; data_ exists all the
    // same.
    if (stream) {
        loaded_ = mobi_load_file(data_, stream) == MOBI_SUCCESS;
        std::fclose(stream);
    }
    if (loaded_) {
        rawml_ = mobi_init_rawml(data_);
        // A failed parse leaves rawml_ allocated but parsed_ false, so readers test parsed_ while
        // the destructor tests the pointer.
        parsed_ = rawml_ && mobi_parse_rawml(rawml_, data_) == MOBI_SUCCESS;
    }
}

MobiReader::~MobiReader()
{
    if (rawml_)
        mobi_free_rawml(rawml_);
    mobi_free(data_);
}

namespace
{

// Copies a linked list of parts in order, by size, so zero bytes inside a part survive. A null
// list gives an empty vector.
std::vector<std::string> partTexts(const MOBIPart* part)
{
    std::vector<std::string> texts;
    for (; part; part = part->next)
        texts.emplace_back(reinterpret_cast<const char*>(part->data), part->size);
    return texts;
}

} // namespace

std::string MobiReader::text() const
{
    std::string text(mobi_get_text_maxsize(data_) + 1, '\0');
    // length goes in as the room available, one byte more than the longest text, and comes back as
    // the bytes written.
    std::size_t length = text.size();
    if (mobi_get_rawml(data_, text.data(), &length) != MOBI_SUCCESS)
        return "<rawml failed>";
    text.resize(length);
    return text;
}

std::string MobiReader::title() const
{
    std::string title;
    // The string belongs to the caller and was allocated with malloc, hence free. A book without a
    // title gives an empty string.
    if (char* text = mobi_meta_get_title(data_)) {
        title = text;
        std::free(text);
    }
    return title;
}

std::vector<std::string> MobiReader::exthStrings(MOBIExthTag tag) const
{
    std::vector<std::string> values;
    MOBIExthHeader* start = nullptr;
    for (MOBIExthHeader* record = mobi_next_exthrecord_by_tag(data_, tag, &start); record;
         record = mobi_next_exthrecord_by_tag(data_, tag, &start)) {
        values.emplace_back(static_cast<const char*>(record->data), record->size);
        // start is libmobi's cursor to the next record to look at. Null means the list is used up,
        // but passing null again would search from the beginning and never end.
        if (!start)
            break;
    }
    return values;
}

std::optional<std::uint32_t> MobiReader::exthNumber(MOBIExthTag tag) const
{
    const MOBIExthHeader* record = mobi_get_exthrecord_by_tag(data_, tag);
    if (!record)
        return std::nullopt;
    // EXTH numbers are big-endian: the bytes 0, 0, 1, 2 give 258. A missing record gives nullopt,
    // so it differs from a stored 0.
    return mobi_decode_exthvalue(static_cast<const unsigned char*>(record->data), record->size);
}

std::optional<std::string> MobiReader::exthText(MOBIExthTag tag) const
{
    const MOBIExthHeader* record = mobi_get_exthrecord_by_tag(data_, tag);
    if (!record)
        return std::nullopt;
    return std::string(static_cast<const char*>(record->data), record->size);
}

std::optional<std::vector<MobiReader::NcxEntry>> MobiReader::toc() const
{
    if (!parsed_ || !rawml_->ncx)
        return std::nullopt;
    std::vector<NcxEntry> entries;
    for (std::size_t i = 0; i < rawml_->ncx->entries_count; ++i) {
        const MOBIIndexEntry& entry = rawml_->ncx->entries[i];
        NcxEntry out;
        for (std::size_t t = 0; t < entry.tags_count; ++t) {
            const MOBIIndexTag& tag = entry.tags[t];
            // A tag without values leaves the field at its default, and reading tagvalues[0] below
            // needs at least one.
            if (tag.tagvalues_count == 0)
                continue;
            const std::uint32_t value = tag.tagvalues[0];
            switch (tag.tagid) {
            case 1:
                out.offset = value;
                break;
            case 2:
                out.length = value;
                break;
            case 3:
                // The value is not the label itself but is looked up in the CNCX record.
                out.label = cncxString(rawml_->ncx->cncx_record, value);
                break;
            case 4:
                out.depth = value;
                break;
            case 6:
                out.fragment = value;
                // The second value is optional: {7, 40} gives fragment 7 and offset 40, {7} gives
                // offset 0.
                out.fragmentOffset = tag.tagvalues_count > 1 ? tag.tagvalues[1] : 0;
                break;
            case 21:
                // Entries without this tag keep -1, so 0 can still name the first entry.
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
        entries.push_back(out);
    }
    return entries;
}

std::vector<std::string> MobiReader::documents() const
{
    return parsed_ ? partTexts(rawml_->markup) : std::vector<std::string>();
}

std::vector<std::string> MobiReader::flows() const
{
    return parsed_ ? partTexts(rawml_->flow) : std::vector<std::string>();
}

std::string MobiReader::markup() const
{
    std::string all;
    std::vector<std::string> parts = documents();
    // An unparsed book has neither documents nor flows, so the result is then empty.
    if (parts.empty())
        parts = flows();
    for (const std::string& part : parts)
        all += part;
    return all;
}

std::vector<std::string> MobiReader::resources() const
{
    std::vector<std::string> pictures;
    // Starting from null when nothing was parsed skips the loop. Other resource types, such as
    // fonts, are left out.
    for (const MOBIPart* part = parsed_ ? rawml_->resources : nullptr; part; part = part->next)
        if (part->type == T_JPG || part->type == T_GIF || part->type == T_PNG || part->type == T_BMP)
            pictures.emplace_back(reinterpret_cast<const char*>(part->data), part->size);
    return pictures;
}

std::vector<std::string> MobiReader::images() const
{
    std::vector<std::string> images;
    const std::size_t first = mobi_get_first_resource_record(data_);
    if (first == MOBI_NOTSET)
        return images;
    for (const MOBIPdbRecord* record = mobi_get_record_by_seqnumber(data_, first); record; record = record->next) {
        const std::string bytes(reinterpret_cast<const char*>(record->data), record->size);
        // rfind with position 0 tests only the start of the record. The FLIS record is not
        // included; without one the walk runs to the last record.
        if (bytes.rfind("FLIS", 0) == 0)
            break;
        images.push_back(bytes);
    }
    return images;
}

MobiSummary ReadMobi(const std::string& path)
{
    // The braces matter: with parentheses this line would declare a function.
    const MobiReader reader{std::filesystem::path(path)};
    MobiSummary summary;
    summary.loaded = reader.loaded() && reader.parsed();
    if (!summary.loaded)
        return summary;
    summary.title = reader.title();
    summary.markup = reader.markup();
    summary.images = static_cast<int>(reader.resources().size());
    return summary;
}
