#pragma once
// XHTML documents with their CSS, turned into the book's flow.
#include "mobi/BookFlow.h"
#include "mobi/CssStyleSheet.h"
#include "mobi/Diagnostics.h"
#include "mobi/OpfPackage.h"
#include "mobi/XmlDocument.h"

#include <libxml/tree.h>

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace folvara::mobi
{

// Resolves each element's style from the documents' style sheets and style
// attributes, and appends blocks, text runs (whitespace collapsed, soft
// hyphens dropped), pictures, links and link targets to a BookFlow. What
// MOBI 6 readers cannot show is left out. Single-threaded.
class HtmlFlattener
{
  public:
    // `bookDocuments` holds the names of all documents that will be in the
    // book, so links to anything else can be told apart.
    HtmlFlattener(const OpfPackage& package, BookFlow& flow, Diagnostics& diagnostics,
                  std::unordered_set<std::string> bookDocuments);
    ~HtmlFlattener();

    // A spine document read and parsed, or why it could not be. Loading
    // touches no flattener, so the next document may load on another
    // thread while this one is added.
    struct LoadedDocument {
        XmlDocument doc;
        bool readFailed = false;
        std::string error;
    };
    static LoadedDocument load(const std::filesystem::path& path);

    // Appends the body of one spine document. False (with an error
    // reported) when it could not be read or is not well-formed.
    bool addDocument(const ManifestItem& item, const LoadedDocument& loaded);

    struct Style;

  private:
    void walk(const xmlNode* element, std::uint32_t parentStyle);
    void walkChildren(const xmlNode* element, std::uint32_t style);
    std::uint32_t styleOf(const xmlNode* element, std::string_view name, std::uint32_t parentStyle);
    const CssStyleSheet& sheetFor(const xmlNode* html);
    void addText(std::string_view text, const Style& style);
    void addAnchor(const std::string& id);
    void addAnchorsBelow(const xmlNode* element);
    void startBlock(std::string_view tag, const Style& style, const xmlNode* element);
    void endBlock(std::string_view tag, const Style& style);
    void push(FlowItem::Kind kind, std::string text = {}, std::uint32_t target = 0);

    const OpfPackage& package_;
    BookFlow& flow_;
    Diagnostics& diagnostics_;
    std::unordered_set<std::string> bookDocuments_;

    // State of the document being added.
    std::string documentName_;
    std::uint32_t documentIndex_ = 0;
    const CssStyleSheet* sheet_ = nullptr;
    bool afterSpace_ = true; // collapse whitespace across element boundaries
    bool inLink_ = false;
    float previousBottomPt_ = 0; // space below the block that ended last

    std::vector<Style> styles_;
    std::unordered_map<std::string, std::uint32_t> styleCache_;
    std::map<std::string, CssStyleSheet> sheets_;
    std::unordered_map<std::string, std::string> sheetTexts_;
    std::unordered_set<std::string> reportedSheets_;
};

} // namespace folvara::mobi
