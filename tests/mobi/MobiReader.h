#pragma once
// Reads a MOBI file back with libmobi, the independent reader of our tests.
#include <mobi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MobiReader
{
  public:
    explicit MobiReader(const std::vector<std::uint8_t>& file);
    ~MobiReader();
    MobiReader(const MobiReader&) = delete;
    MobiReader& operator=(const MobiReader&) = delete;

    bool loaded() const { return status_ == MOBI_SUCCESS; }
    MOBIData* data() const { return data_; }

    // The decompressed text, trailing entries removed by libmobi.
    std::string text() const;
    std::vector<std::string> exthStrings(MOBIExthTag tag) const;
    std::optional<std::uint32_t> exthNumber(MOBIExthTag tag) const;

    struct TocEntry {
        std::string label;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t depth = 0;
        long parent = -1;
        long firstChild = -1;
        long lastChild = -1;
    };
    // The NCX index as libmobi parses it; nothing when it refuses it.
    std::optional<std::vector<TocEntry>> toc() const;

    // The records from the first image record up to the FLIS record.
    std::vector<std::string> images() const;

  private:
    MOBIData* data_ = nullptr;
    MOBI_RET status_ = MOBI_ERROR;
};
