// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/BookMetadataOf.h"

#include "base/Utf8.h"
#include "model/FileNameTitle.h"
#include "model/NameUuid.h"
#include "oebps/XmlText.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace folvara::oebps
{

namespace
{

// Information values longer than this are cut; the package documents never
// held more.
constexpr std::size_t MaxInfoBytes = 255;

bool AllDigits(std::string_view text)
{
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return !text.empty();
}

std::string NowUtc()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return stamp;
}

// A stand-in identifier for a document whose bytes could not be read: the
// same title gives the same one (FNV-1a, two differently seeded halves).
std::string IdentifierFromTitle(std::string_view title)
{
    std::uint64_t halves[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
    for (std::uint64_t& hash : halves)
        for (char c : title)
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    std::array<unsigned char, 16> bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(halves[i / 8] >> (8 * (i % 8)));
    return folvara::model::NameUuidUrn(bytes);
}

} // namespace

bool isRightToLeftLanguage(std::string_view tag)
{
    // Languages written right to left by default, and any language named in
    // a right-to-left script ("pa-Arab").
    static constexpr std::string_view Languages[] = {"ar", "arc", "ckb", "dv", "fa", "he", "iw",
                                                     "ps", "sd",  "syr", "ug", "ur", "yi"};
    static constexpr std::string_view Scripts[] = {"arab", "hebr", "syrc", "thaa", "nkoo", "adlm"};
    std::string lower;
    for (char c : tag)
        lower += static_cast<char>(c == '_' ? '-' : std::tolower(static_cast<unsigned char>(c)));
    const std::string_view primary = std::string_view(lower).substr(0, lower.find('-'));
    for (std::string_view language : Languages)
        if (primary == language)
            return true;
    for (std::size_t dash = lower.find('-'); dash != std::string::npos; dash = lower.find('-', dash + 1)) {
        const std::string_view subtag = std::string_view(lower).substr(dash + 1, lower.find('-', dash + 1) - dash - 1);
        for (std::string_view script : Scripts)
            if (subtag == script)
                return true;
    }
    return false;
}

std::string publicationDate(std::string_view date)
{
    if (date.substr(0, 2) == "D:")
        date.remove_prefix(2);
    std::string year, month, day;
    if (date.size() >= 4 && AllDigits(date.substr(0, 4))) {
        year = date.substr(0, 4);
        // PDF dates run the digits together, XPS dates separate them by '-'.
        std::string_view rest = date.substr(4);
        if (!rest.empty() && rest.front() == '-')
            rest.remove_prefix(1);
        if (rest.size() >= 2 && AllDigits(rest.substr(0, 2))) {
            month = rest.substr(0, 2);
            rest.remove_prefix(2);
            if (!rest.empty() && rest.front() == '-')
                rest.remove_prefix(1);
            if (rest.size() >= 2 && AllDigits(rest.substr(0, 2)))
                day = rest.substr(0, 2);
        }
    }
    if (year.empty() || year == "0000")
        return {};
    if (month.empty() || month < "01" || month > "12")
        return year;
    if (day.empty() || day < "01" || day > "31")
        return year + "-" + month;
    return year + "-" + month + "-" + day;
}

std::string languageTag(std::string_view language)
{
    while (!language.empty() && std::isspace(static_cast<unsigned char>(language.front())))
        language.remove_prefix(1);
    while (!language.empty() && std::isspace(static_cast<unsigned char>(language.back())))
        language.remove_suffix(1);
    // Subtags of 1 to 8 letters or digits joined by '-'; the first of 2 or 3
    // letters (a language, not "x-" or "i-" private forms).
    std::string tag;
    std::size_t subtagLength = 0, subtags = 0;
    for (char c : language) {
        if (c == '-' || c == '_') {
            if (subtagLength == 0)
                return {};
            tag += '-';
            subtagLength = 0;
            continue;
        }
        if (!std::isalnum(static_cast<unsigned char>(c)) || ++subtagLength > 8)
            return {};
        if (subtagLength == 1)
            ++subtags;
        if (subtags == 1 && !std::isalpha(static_cast<unsigned char>(c)))
            return {};
        tag += c;
    }
    const std::size_t first = tag.find('-') == std::string::npos ? tag.size() : tag.find('-');
    if (subtagLength == 0 || first < 2 || first > 3)
        return {};
    return tag;
}

BookMetadata bookMetadataOf(const folvara::model::DocumentFacts& facts, const std::string& fallbackTitle,
                            const std::string& guessedLanguage)
{
    BookMetadata metadata;
    metadata.title = std::string(folvara::base::utf8Prefix(facts.title, MaxInfoBytes));
    // A title that only names a file (this one or the one it was made from)
    // gives way to the title the first page prints.
    if (metadata.title.empty() || folvara::model::looksLikeFileName(metadata.title) || metadata.title == fallbackTitle)
        metadata.title = std::string(folvara::base::utf8Prefix(facts.printedTitle, MaxInfoBytes));
    if (metadata.title.empty())
        metadata.title = fallbackTitle.empty() ? "none" : fallbackTitle;
    metadata.author = std::string(folvara::base::utf8Prefix(facts.author, MaxInfoBytes));
    metadata.language = languageTag(facts.language);
    if (metadata.language.empty())
        metadata.language = guessedLanguage.empty() ? "en" : guessedLanguage;
    // The language the document names, or the script most of its text is
    // written in, may say right to left.
    metadata.rightToLeft = isRightToLeftLanguage(metadata.language) || isRightToLeftLanguage(guessedLanguage);
    metadata.date = publicationDate(facts.creationDate);
    metadata.identifier = facts.identifier.empty() ? IdentifierFromTitle(metadata.title) : facts.identifier;
    metadata.modified = NowUtc();
    return metadata;
}

} // namespace folvara::oebps
