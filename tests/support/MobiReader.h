// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Reads a MOBI file back with libmobi, the independent reader of our tests:
// either part of a joint file, its text, metadata, indexes and pictures.
#include <mobi.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

enum class MobiPart {
    Newest, // what a current reader shows: the KF8 part of a joint file
    Mobi6,  // what older readers show
    Kf8,
};

class MobiReader
{
  public:
    explicit MobiReader(const std::vector<std::uint8_t>& file, MobiPart part = MobiPart::Newest);
    explicit MobiReader(const std::filesystem::path& path, MobiPart part = MobiPart::Newest);
    ~MobiReader();
    MobiReader(const MobiReader&) = delete;
    MobiReader& operator=(const MobiReader&) = delete;

    bool loaded() const { return loaded_; }
    // Whether mobi_parse_rawml accepted the part (indexes, fragments, links).
    bool parsed() const { return parsed_; }
    MOBIData* data() const { return data_; }
    MOBIRawml* rawml() const { return rawml_; }

    // The decompressed text of the part, trailing entries removed.
    std::string text() const;
    std::string title() const;
    std::vector<std::string> exthStrings(MOBIExthTag tag) const;
    std::optional<std::uint32_t> exthNumber(MOBIExthTag tag) const;
    std::optional<std::string> exthText(MOBIExthTag tag) const;

    struct NcxEntry {
        std::string label;
        std::uint32_t offset = 0; // in the text (KF8: in flow 0 as rebuilt)
        std::uint32_t length = 0;
        std::uint32_t depth = 0;
        long parent = -1;
        long firstChild = -1;
        long lastChild = -1;
        std::uint32_t fragment = 0; // KF8: the target's fragment and the offset in it
        std::uint32_t fragmentOffset = 0;
    };
    // The NCX index as libmobi parses it; nothing when it refuses the part.
    std::optional<std::vector<NcxEntry>> toc() const;
    // The same, empty when there is none.
    std::vector<NcxEntry> ncx() const { return toc().value_or(std::vector<NcxEntry>()); }

    std::vector<std::string> documents() const; // rebuilt markup parts, links resolved
    std::vector<std::string> flows() const;     // flow 0 as stored, then the style sheets
    // Every markup part back to back (the flows when there are none).
    std::string markup() const;
    std::vector<std::string> resources() const; // the pictures, as libmobi finds them
    // The records from the first image record up to the FLIS record.
    std::vector<std::string> images() const;

  private:
    void load(FILE* stream, MobiPart part);

    MOBIData* data_ = nullptr;
    MOBIRawml* rawml_ = nullptr;
    bool loaded_ = false;
    bool parsed_ = false;
};

// What the application's tests look at in a produced book.
struct MobiSummary {
    bool loaded = false;
    std::string title;
    std::string markup;
    int images = 0;
};
MobiSummary ReadMobi(const std::string& path);
