// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/OpfPackage.h"

#include "mobi/PackageFile.h"
#include "mobi/XmlDocument.h"

#include <algorithm>

namespace folvara::mobi
{

namespace
{

// Loads an OPF package document into an OpfPackage and resolves the references found in package
// files. loadOpfPackage() reads the metadata first, then the manifest, which it indexes by id and
// name, then the spine and guide. References pass through resolveHref(), which yields names
// relative to the package folder. Manifest names must also pass isInsidePackage(), a test of the
// text alone; links on disk are dealt with when read() opens a file.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes in a single pass, so "a%20b" gives "a b" and "%2541" gives "%41", not "A". A '%' without
// two hex digits after it is kept as written.
std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// True when everything before the first ':' could belong to a scheme, as in "mailto:". The '/' in
// "text/a:b" and the '#' in "#a:b" rule those out, so they stay local.
bool hasScheme(std::string_view href)
{
    const std::size_t colon = href.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    return std::all_of(href.begin(), href.begin() + colon, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
               c == '.';
    });
}

void readMetadata(const xmlNode* metadataNode, Metadata& metadata)
{
    for (const xmlNode* node = metadataNode ? metadataNode->children : nullptr; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string_view name = localName(node);
        if (name == "dc-metadata" || name == "x-metadata") { // OPF 1.x nesting
            readMetadata(node, metadata);
            continue;
        }
        // Handled before the text test below, because a meta element carries its value in
        // attributes and would be dropped as empty. The last cover named wins.
        if (name == "meta") {
            if (attributeOf(node, "name") == "cover")
                metadata.coverId = attributeOf(node, "content");
            continue;
        }
        const std::string text = collapsedText(node);
        if (text.empty())
            continue;
        // The first non-empty value wins for single fields; creators, subjects and identifiers
        // collect every one.
        auto setFirst = [&](std::string& field) {
            if (field.empty())
                field = text;
        };
        if (name == "title")
            setFirst(metadata.title);
        else if (name == "creator")
            metadata.creators.push_back(text);
        else if (name == "language")
            setFirst(metadata.language);
        else if (name == "date")
            setFirst(metadata.date);
        else if (name == "publisher")
            setFirst(metadata.publisher);
        else if (name == "subject")
            metadata.subjects.push_back(text);
        else if (name == "description")
            setFirst(metadata.description);
        else if (name == "identifier")
            metadata.identifiers.push_back({text, attributeOf(node, "opf:scheme")});
    }
}

} // namespace

ResolvedHref resolveHref(const std::string& fromName, const std::string& href)
{
    ResolvedHref result;
    // Tested before decoding, so an escaped colon, as in "a%3Ab.html", does not make a scheme.
    if (hasScheme(href)) {
        result.external = true;
        result.name = href;
        return result;
    }
    // The split comes before decoding: "a%23b.html#c" names the file "a#b.html" with fragment "c".
    const std::size_t hash = href.find('#');
    const std::string path = percentDecoded(href.substr(0, hash));
    if (hash != std::string::npos)
        result.fragment = percentDecoded(href.substr(hash + 1));
    if (path.empty()) {
        result.name = fromName;
        return result;
    }
    // In "text/a.html", "../img/b.png" becomes "img/b.png". An absolute path replaces the base and
    // keeps its leading '/', and a path that climbs too far keeps its leading "..".
    // isInsidePackage() looks for both.
    const std::filesystem::path base = std::filesystem::path(fromName).parent_path();
    result.name = (base / path).lexically_normal().generic_string();
    return result;
}

// Expects a name already normalised by resolveHref(): "a/../../b" would pass here, while its
// normal form "../b" does not. A name such as "..a" is allowed.
bool isInsidePackage(const std::string& name)
{
    return !name.empty() && name.front() != '/' && name != ".." && name.rfind("../", 0) != 0;
}

// The pointer leads into `manifest` and is good only until that vector changes. Lookups see the
// manifest as it was at the last index() call.
const ManifestItem* OpfPackage::itemById(const std::string& id) const
{
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : &manifest[found->second];
}

const ManifestItem* OpfPackage::itemByName(const std::string& name) const
{
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : &manifest[found->second];
}

// Must be called again after the manifest changes. emplace() keeps the entry already there, so the
// first of several items with the same id or name is the one found. Positions are stored instead
// of pointers, so they stay right when the package is copied.
void OpfPackage::index()
{
    byId_.clear();
    byName_.clear();
    for (std::size_t i = 0; i < manifest.size(); ++i) {
        byId_.emplace(manifest[i].id, i);
        byName_.emplace(manifest[i].name, i);
    }
}

bool OpfPackage::read(const std::string& name, std::string& content, std::string& error) const
{
    return readFileInside(realFolder, folder / name, content, error);
}

// Expects a fresh `package`, since items are appended and metadata already set is kept. Only an
// unreadable file, an unresolvable folder, ill-formed XML or a wrong root element give false; a
// missing manifest, spine or guide just leaves its list empty.
bool loadOpfPackage(const std::filesystem::path& path, OpfPackage& package, Diagnostics& diagnostics)
{
    package.folder = path.parent_path();
    package.fileName = path.filename().string();
    const std::string& file = package.fileName;

    std::string content, error;
    if (!readRegularFile(path, content, error)) {
        diagnostics.error(path.string(), "cannot read the package document (" + error + ")");
        return false;
    }
    std::error_code failure;
    package.realFolder = std::filesystem::canonical(package.folder.empty() ? "." : package.folder, failure);
    if (failure) {
        diagnostics.error(path.string(), "cannot find the package folder (" + failure.message() + ")");
        return false;
    }
    const XmlDocument doc = XmlDocument::parse(content, error);
    if (!doc) {
        diagnostics.error(file, "the package document is not well-formed XML (" + error + ")");
        return false;
    }
    const xmlNode* root = doc.root();
    if (!isElement(root, "package")) {
        diagnostics.error(file, "not an OPF package document (no <package> element)");
        return false;
    }

    readMetadata(firstChildElement(root, "metadata"), package.metadata);

    const std::string opfName = package.fileName;
    if (const xmlNode* manifest = firstChildElement(root, "manifest")) {
        for (const xmlNode* node = manifest->children; node; node = node->next) {
            if (!isElement(node, "item"))
                continue;
            ManifestItem item;
            item.id = attributeOf(node, "id");
            item.mediaType = attributeOf(node, "media-type");
            // `opfName` has no folder part, so the result is relative to the package folder.
            const ResolvedHref href = resolveHref(opfName, attributeOf(node, "href"));
            // An external href is turned into an empty name, so the test below catches it too.
            item.name = href.external ? std::string() : href.name;
            if (item.id.empty() || item.name.empty()) {
                diagnostics.warning(file, "manifest item without id or local href is ignored");
                continue;
            }
            // An item dropped here never reaches the index, so itemById() cannot find it for a
            // spine entry that names it.
            if (!isInsidePackage(item.name)) {
                diagnostics.warning(file,
                                    "manifest item '" + item.id + "' lies outside the package folder and is ignored");
                continue;
            }
            package.manifest.push_back(std::move(item));
        }
    }
    package.index();

    if (const xmlNode* spine = firstChildElement(root, "spine")) {
        package.tocId = attributeOf(spine, "toc");
        package.pageProgressionDirection = attributeOf(spine, "page-progression-direction");
        for (const xmlNode* node = spine->children; node; node = node->next) {
            if (!isElement(node, "itemref"))
                continue;
            SpineItem item;
            item.idref = attributeOf(node, "idref");
            // Only the exact value "no" takes an item out of the linear order; a missing attribute
            // leaves it in.
            item.linear = attributeOf(node, "linear") != "no";
            package.spine.push_back(std::move(item));
        }
    }

    if (const xmlNode* guide = firstChildElement(root, "guide")) {
        for (const xmlNode* node = guide->children; node; node = node->next) {
            if (!isElement(node, "reference"))
                continue;
            const ResolvedHref href = resolveHref(opfName, attributeOf(node, "href"));
            if (href.external)
                continue;
            package.guide.push_back({attributeOf(node, "type"), attributeOf(node, "title"),
                                     href.fragment.empty() ? href.name : href.name + "#" + href.fragment});
        }
    }
    return true;
}

} // namespace folvara::mobi
