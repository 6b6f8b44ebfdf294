// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The OPF 2.0 package document: metadata, manifest, spine, guide.
#include "mobi/Diagnostics.h"

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace folvara::mobi
{

struct Identifier {
    std::string value;
    std::string scheme;
};

struct Metadata {
    std::string title;
    std::vector<std::string> creators;
    std::string language;
    std::string date;
    std::string publisher;
    std::vector<std::string> subjects;
    std::string description;
    std::vector<Identifier> identifiers;
    std::string coverId; // manifest id named by <meta name="cover">
};

struct ManifestItem {
    std::string id;
    std::string name; // path relative to the package folder, '/'-separated
    std::string mediaType;
};

struct SpineItem {
    std::string idref;
    bool linear = true;
};

struct GuideReference {
    std::string type;
    std::string title;
    std::string href; // resolved: package-relative name plus "#fragment"
};

struct OpfPackage {
    std::filesystem::path folder;     // holds the OPF file; every name is relative to it
    std::filesystem::path realFolder; // `folder` with every symbolic link followed
    std::string fileName;             // the OPF file's own name, for messages
    Metadata metadata;
    std::vector<ManifestItem> manifest;
    std::vector<SpineItem> spine;
    std::string tocId;
    // The spine's page-progression-direction: "rtl", "ltr" or empty.
    std::string pageProgressionDirection;
    std::vector<GuideReference> guide;

    const ManifestItem* itemById(const std::string& id) const;
    const ManifestItem* itemByName(const std::string& name) const;
    std::filesystem::path pathOf(const ManifestItem& item) const { return folder / item.name; }
    // Reads the package file `name` (package-relative): only a regular file
    // whose real path lies inside the real package folder (see readFileInside).
    bool read(const std::string& name, std::string& content, std::string& error) const;

    void index();

  private:
    std::unordered_map<std::string, std::size_t> byId_;
    std::unordered_map<std::string, std::size_t> byName_;
};

// A reference from a package file: the package-relative name of the target
// file ("" for an outside address) and its fragment.
struct ResolvedHref {
    std::string name;
    std::string fragment;
    bool external = false;
};

// Whether a resolved name stays inside the package folder. Files outside it
// are never read: a package cannot pull other files of the machine into a book.
bool isInsidePackage(const std::string& name);

// Resolves `href` (a URI reference, possibly percent-encoded) found in the
// file `fromName` (package-relative). An empty path refers to `fromName`.
ResolvedHref resolveHref(const std::string& fromName, const std::string& href);

// Reads the package at `path`. Problems go to `diagnostics`; false means the
// package cannot be built at all (errors were reported).
bool loadOpfPackage(const std::filesystem::path& path, OpfPackage& package, Diagnostics& diagnostics);

} // namespace folvara::mobi
