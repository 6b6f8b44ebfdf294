// Helpers for the OEBPS writers' tests (TemporaryFolder comes with them):
// reading files back, checking them with libxml2, building text pages by
// hand and opening documents with MuPDF.
#pragma once

#include "model/TextPage.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct fz_context;
struct fz_document;

namespace oebps_test
{

std::string ReadFile(const std::filesystem::path& path);

// Empty when the bytes are well-formed XML, else libxml2's first error.
// Undeclared entities (the XHTML DTD's &nbsp;) are allowed: the DTD is not
// fetched.
std::string XmlProblem(const std::string& bytes);

// Text pages by hand. Characters are spread evenly over the span's box.
TextSpan Span(const TextStyle* style, std::u32string_view text, Rect box = {});
TextLine Line(Rect box, std::vector<TextSpan> spans);
// A block whose box is the union of its lines' boxes.
TextBlock Block(std::vector<TextLine> lines);

// The part of a page file between the page's anchor line and the footer.
std::string PageBody(const std::string& pageFile, int pageNumber);

// A MuPDF context for one test.
struct ContextDeleter {
    void operator()(fz_context* ctx) const;
};
using ContextPtr = std::unique_ptr<fz_context, ContextDeleter>;
ContextPtr NewContext();

// An open document of that context.
class OpenDocument
{
  public:
    OpenDocument(fz_context* ctx, const std::string& path);
    ~OpenDocument();
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;
    fz_document* Get() const { return document_; }

  private:
    fz_context* ctx_;
    fz_document* document_ = nullptr;
};

} // namespace oebps_test
