// Reads a MOBI file back with libmobi, an independent reader.
#pragma once

#include <mobi.h>

#include <memory>
#include <string>

// Loads a book and reduces it to what a test can compare: its title, its joined markup and the
// number of its pictures. The file is loaded first and then parsed into parts; if either step
// fails, the summary comes back with loaded still false and the rest empty.
struct MobiSummary {
    bool loaded = false;
    std::string title;
    std::string markup; // every reconstructed markup part, concatenated
    int images = 0;
};

inline MobiSummary ReadMobi(const std::string& path)
{
    MobiSummary summary;
    const std::unique_ptr<MOBIData, decltype(&mobi_free)> data(mobi_init(), mobi_free);
    if (!data || mobi_load_filename(data.get(), path.c_str()) != MOBI_SUCCESS)
        return summary;
    // Declared after data, so it is freed before the book it was made from.
    const std::unique_ptr<MOBIRawml, decltype(&mobi_free_rawml)> rawml(mobi_init_rawml(data.get()), mobi_free_rawml);
    if (!rawml || mobi_parse_rawml(rawml.get(), data.get()) != MOBI_SUCCESS)
        return summary;
    summary.loaded = true;
    if (char* title = mobi_meta_get_title(data.get())) {
        summary.title = title;
        // libmobi allocates the title for the caller, who has to free it.
        free(title);
    }
    for (const MOBIPart* part = rawml->markup; part != nullptr; part = part->next)
        summary.markup.append(reinterpret_cast<const char*>(part->data), part->size);
    // Without any markup text, the flow parts are taken instead.
    if (summary.markup.empty())
        for (const MOBIPart* part = rawml->flow; part != nullptr; part = part->next)
            summary.markup.append(reinterpret_cast<const char*>(part->data), part->size);
    for (const MOBIPart* part = rawml->resources; part != nullptr; part = part->next)
        if (part->type == T_PNG || part->type == T_JPG || part->type == T_GIF || part->type == T_BMP)
            ++summary.images;
    return summary;
}
