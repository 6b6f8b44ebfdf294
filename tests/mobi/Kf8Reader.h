#pragma once
// One part of a joint MOBI file as libmobi reads it: the KF8 part (its
// rebuilt documents, flows, indexes) or the MOBI 6 part.
#include <mobi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Kf8Reader
{
  public:
    Kf8Reader(const std::vector<std::uint8_t>& file, bool kf8Part);
    ~Kf8Reader();
    Kf8Reader(const Kf8Reader&) = delete;
    Kf8Reader& operator=(const Kf8Reader&) = delete;

    bool loaded() const { return loaded_; }
    // Whether mobi_parse_rawml accepted the part (indexes, fragments, links).
    bool parsed() const { return parsed_; }
    MOBIData* data() const { return data_; }
    MOBIRawml* rawml() const { return rawml_; }

    std::vector<std::string> documents() const; // rebuilt markup parts, links resolved
    std::vector<std::string> flows() const;     // flow 0 as stored, then the style sheets
    std::vector<std::string> resources() const; // the pictures
    std::optional<std::uint32_t> exthNumber(MOBIExthTag tag) const;
    std::optional<std::string> exthText(MOBIExthTag tag) const;
    // Label and (fragment, offset) of every NCX entry.
    struct NcxEntry {
        std::string label;
        std::uint32_t position = 0;
        std::uint32_t depth = 0;
        long parent = -1;
        std::uint32_t fragment = 0;
        std::uint32_t offset = 0;
    };
    std::vector<NcxEntry> ncx() const;

  private:
    MOBIData* data_ = nullptr;
    MOBIRawml* rawml_ = nullptr;
    bool loaded_ = false;
    bool parsed_ = false;
};
