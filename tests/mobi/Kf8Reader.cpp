/*
 * Loads a MOBI file from memory with libmobi and hands out copies of what one part of it holds.
 * The constructor does all the work in two stages: loading fills data_, then parsing rebuilds
 * rawml_ from it. Documents, flows, pictures and NCX entries need the second stage and come back
 * empty without it, while the EXTH getters read data_ alone.
 */
#include "Kf8Reader.h"

#include "CncxString.h"

#include <cstdio>

Kf8Reader::Kf8Reader(const std::vector<std::uint8_t>& file, bool kf8Part)
{
    data_ = mobi_init();
    // Must be set before mobi_load_file, which picks the part of a joint file by this flag.
    data_->use_kf8 = kf8Part;
    // fmemopen wants a non-const pointer, but mode "rb" only reads, so the caller's bytes stay
    // unchanged.
    if (FILE* stream = fmemopen(const_cast<std::uint8_t*>(file.data()), file.size(), "rb")) {
        loaded_ = mobi_load_file(data_, stream) == MOBI_SUCCESS;
        std::fclose(stream);
    }
    if (loaded_) {
        rawml_ = mobi_init_rawml(data_);
        parsed_ = rawml_ && mobi_parse_rawml(rawml_, data_) == MOBI_SUCCESS;
    }
}

Kf8Reader::~Kf8Reader()
{
    // rawml_ was built from data_ and its NCX refers to a record there, so it is freed first.
    if (rawml_)
        mobi_free_rawml(rawml_);
    mobi_free(data_);
}

namespace
{

std::vector<std::string> partTexts(const MOBIPart* part)
{
    std::vector<std::string> texts;
    // The size is passed along because a part is raw bytes and may contain zeros.
    for (; part; part = part->next)
        texts.emplace_back(reinterpret_cast<const char*>(part->data), part->size);
    return texts;
}

} // namespace

std::vector<std::string> Kf8Reader::documents() const
{
    return parsed_ ? partTexts(rawml_->markup) : std::vector<std::string>();
}

std::vector<std::string> Kf8Reader::flows() const
{
    return parsed_ ? partTexts(rawml_->flow) : std::vector<std::string>();
}

std::vector<std::string> Kf8Reader::resources() const
{
    std::vector<std::string> pictures;
    // Resources of other types, such as fonts, are passed over, so an index here is not a resource
    // number.
    for (const MOBIPart* part = parsed_ ? rawml_->resources : nullptr; part; part = part->next)
        if (part->type == T_JPG || part->type == T_GIF || part->type == T_PNG || part->type == T_BMP)
            pictures.emplace_back(reinterpret_cast<const char*>(part->data), part->size);
    return pictures;
}

std::optional<std::uint32_t> Kf8Reader::exthNumber(MOBIExthTag tag) const
{
    const MOBIExthHeader* record = mobi_get_exthrecord_by_tag(data_, tag);
    if (!record)
        return std::nullopt;
    // The bytes are read as a big-endian number: 00 00 01 02 gives 258.
    return mobi_decode_exthvalue(static_cast<const unsigned char*>(record->data), record->size);
}

std::optional<std::string> Kf8Reader::exthText(MOBIExthTag tag) const
{
    const MOBIExthHeader* record = mobi_get_exthrecord_by_tag(data_, tag);
    if (!record)
        return std::nullopt;
    return std::string(static_cast<const char*>(record->data), record->size);
}

std::vector<Kf8Reader::NcxEntry> Kf8Reader::ncx() const
{
    std::vector<NcxEntry> entries;
    if (!parsed_ || !rawml_->ncx)
        return entries;
    for (std::size_t i = 0; i < rawml_->ncx->entries_count; ++i) {
        const MOBIIndexEntry& entry = rawml_->ncx->entries[i];
        NcxEntry out;
        for (std::size_t t = 0; t < entry.tags_count; ++t) {
            const MOBIIndexTag& tag = entry.tags[t];
            // The cases below read tagvalues[0], which needs at least one value.
            if (tag.tagvalues_count == 0)
                continue;
            switch (tag.tagid) {
            case 1:
                out.position = tag.tagvalues[0];
                break;
            case 3:
                // The tag holds an offset into the CNCX record, where the label text is stored.
                out.label = cncxString(rawml_->ncx->cncx_record, tag.tagvalues[0]);
                break;
            case 4:
                out.depth = tag.tagvalues[0];
                break;
            case 21:
                // An entry without this tag keeps parent at -1, which tells it from a child of
                // entry 0.
                out.parent = tag.tagvalues[0];
                break;
            case 6:
                out.fragment = tag.tagvalues[0];
                // This tag carries a pair, fragment first and offset second; a lone value leaves
                // the offset at 0.
                out.offset = tag.tagvalues_count > 1 ? tag.tagvalues[1] : 0;
                break;
            default:
                break;
            }
        }
        entries.push_back(out);
    }
    return entries;
}
