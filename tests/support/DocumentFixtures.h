// SPDX-License-Identifier: AGPL-3.0-or-later
// Small test documents written with MuPDF's own writing API: PDFs built page
// by page (text in base-14 fonts and any colour space, pictures with clips
// and soft masks, outlines, document information, passwords, a page that
// cannot be loaded), plus XPS and CBZ archives and a damaged file.
//
// Coordinates are page units (1/72 inch) with the origin at the page's top
// left and y growing downwards, as MuPDF reports them when the file is read
// back. Every Write/Save function throws std::runtime_error with MuPDF's
// message when the file cannot be made; nothing else throws.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fixtures
{

struct Color {
    enum class Space { Gray, Rgb, Cmyk };
    Space space = Space::Gray;
    float values[4] = {0, 0, 0, 0};

    static Color Gray(float level);
    static Color Rgb(float r, float g, float b);
    static Color Cmyk(float c, float m, float y, float k);
};

// How the text is painted (the PDF text rendering mode).
enum class TextMode {
    Fill,      // 0: filled with the colour
    Stroke,    // 1: outlined with the colour
    Invisible, // 3: neither filled nor stroked, as a scanned page's text layer
    Clip,      // 7: only added to the clipping path, through which the page is filled
};

struct TextOptions {
    std::string font = "Helvetica"; // a base-14 name: Helvetica, Times-Roman, Courier-Bold ...
    float size = 12;
    Color color = Color::Gray(0);
    float rotation = 0; // degrees, anticlockwise on the page
    TextMode mode = TextMode::Fill;
};

// A picture of width x height pixels, every pixel the same colour (or every
// other column black, as the one-pixel lines of a screenshot).
struct ImageSpec {
    int width = 40;
    int height = 30;
    Color color = Color::Rgb(1, 0, 0);
    // Damaged. In a PDF the image is far wider than MuPDF accepts, so running
    // the page fails when it is reached; in a CBZ the PNG's pixel data is
    // scrambled, so its page cannot be loaded.
    bool undecodable = false;
    bool blackOddColumns = false;
};

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct DrawOptions {
    std::optional<Box> clip; // a rectangular clip in force while the picture is drawn
    bool inSoftMask = false; // drawn inside the form that builds a soft mask
};

// Builds one PDF. Calls that draw apply to the page added last.
class PdfBuilder
{
  public:
    PdfBuilder& AddPage(float width = 612, float height = 792);
    // A page that is counted in the page count but cannot be loaded.
    PdfBuilder& AddBrokenPage();

    // Draws text with its baseline starting at (x, baseline).
    PdfBuilder& Text(float x, float baseline, const std::string& text, const TextOptions& options = {});

    // Line art: a straight line, a circle (four curves) and a filled
    // rectangle, in black unless told.
    PdfBuilder& StrokeLine(float x0, float y0, float x1, float y1, float width = 1);
    PdfBuilder& StrokeCircle(float centreX, float centreY, float radius, float width = 1);
    PdfBuilder& FillBox(Box where, const Color& color = Color::Gray(0));
    // count glyphs of a Type 3 font (filled squares) whose glyph names and
    // lack of a ToUnicode map give them no Unicode meaning, as a maths or
    // symbol font made by METAFONT may reach a PDF.
    PdfBuilder& Type3Glyphs(float x, float baseline, int count, float size = 12);
    // One glyph of the same font that reaches far beyond its em, as a big
    // bracket does: a bar from 1.2 ems below the baseline to 2 ems above.
    PdfBuilder& Type3TallGlyph(float x, float baseline, float size = 12);

    // Adds a picture resource; the same id drawn twice is the same image.
    int AddImage(const ImageSpec& image);
    // Stretches the picture over where.
    PdfBuilder& DrawImage(int image, Box where, const DrawOptions& options = {});

    // Outline entries in document order; an entry of level n + 1 is a child of
    // the last entry of level n. pageIndex counts from 0.
    PdfBuilder& Outline(const std::string& title, int pageIndex, int level = 0);
    PdfBuilder& Info(const std::string& title, const std::string& author);
    // A link over where on the page added last, to the page pageIndex (from
    // 0): the whole page, or with top the place on it whose top that is.
    PdfBuilder& Link(Box where, int pageIndex, std::optional<float> top = std::nullopt);
    // A link over where on the page added last, to a web address.
    PdfBuilder& WebLink(Box where, const std::string& uri);
    // The catalog's XMP metadata stream, holding packet as it is.
    PdfBuilder& Xmp(const std::string& packet);
    // The document's language (the catalog's /Lang), e.g. "de-DE".
    PdfBuilder& Language(const std::string& language);
    // Encrypts the file (AES-128) so that it opens only with this password.
    PdfBuilder& UserPassword(const std::string& password);

    void Save(const std::string& path) const;

  private:
    struct LinkSpec {
        Box where;
        int pageIndex = -1; // -1: to uri
        std::string uri;
        std::optional<float> top;
    };
    struct Page {
        float width = 612, height = 792;
        bool broken = false;
        std::string content; // content stream operators, in PDF space
        std::vector<LinkSpec> links;
    };
    struct OutlineEntry {
        std::string title;
        int pageIndex = 0;
        int level = 0;
    };

    Page& CurrentPage();
    int FontIndex(const std::string& name);

    std::vector<Page> pages_;
    std::vector<std::string> fonts_;
    std::vector<ImageSpec> images_;
    std::vector<std::string> softMaskForms_; // form contents drawn as soft masks
    std::vector<OutlineEntry> outline_;
    std::optional<std::pair<std::string, std::string>> info_;
    std::string password_;
    std::string language_;
    std::string xmp_;
    bool type3_ = false; // a page uses the Type 3 font
};

// A document of plain text lines in Helvetica 11, imagesPerPage pictures of
// 200 x 150 pixels on each page: for long runs and benchmarks.
struct LongDocumentOptions {
    int pages = 10;
    int linesPerPage = 45;
    int imagesPerPage = 0;
};
void WriteLongDocument(const std::string& path, const LongDocumentOptions& options);

// A page of XHTML laid out by MuPDF's HTML engine (which shapes Arabic and
// Hebrew text and draws it right to left) and saved as a PDF of pages of
// width x height.
void WriteXhtmlAsPdf(const std::string& path, const std::string& xhtml, float width = 360, float height = 520);

// Documents that each show one rule of the reflow layout, in Courier 10 on a
// 12-unit pitch, text wrapped as a typesetter would (a word that does not
// fit goes to the next line). Each returns the text a reader should get, its
// paragraphs separated by blank lines.
namespace reflow
{
// A full-width title over two columns; one paragraph runs from the left
// column into the right one.
std::string WriteTwoColumnsWithTitle(const std::string& path);
// "manip-" at one line's end, "ulation" at the next one's start.
std::string WriteHyphenAtLineEnd(const std::string& path);
// "well-" at one line's end, "known" at the next's; "well-known" also
// stands inside a line.
std::string WriteCompoundAtLineEnd(const std::string& path);
// A paragraph that begins on page 1 and ends on page 2.
std::string WriteParagraphOverPageBreak(const std::string& path);
// Three pages under the same header line, each with its number at the foot.
std::string WriteRunningHeaderAndPageNumber(const std::string& path);
// One line of Arabic with a number and a Latin word inside it.
std::string WriteArabicLine(const std::string& path);
// "H2O" with a lowered "2" in a smaller size, and a bold word with a plain
// comma after it.
std::string WriteStyleChangeInsideWord(const std::string& path);
} // namespace reflow

// Bytes that no reader recognises as a document.
void WriteDamagedFile(const std::string& path);

// An XPS package (a zip archive): each page shows text in Helvetica 16.
struct XpsOptions {
    int pages = 1;
    std::string text = "Hello XPS";
    // The text of the package's core properties part, "docProps/core.xml",
    // which "_rels/.rels" names; none when empty.
    std::string coreProperties = {};
};
void WriteXps(const std::string& path, const XpsOptions& options = {});

// A CBZ archive (a zip of PNG pictures), one picture per page.
void WriteCbz(const std::string& path, int pages, const ImageSpec& image = {});
void WriteCbz(const std::string& path, const std::vector<ImageSpec>& pages);
// A CBZ archive of the given files (name, bytes), in order.
void WriteCbzFiles(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files);

// A small PNG file that declares width x height RGBA pixels and holds the
// compressed data of one row only: a few hundred bytes that a careless
// reader decodes into width x height x 4 bytes.
std::string PngDeclaring(int width, int height);

// A PDF of pages text pages whose page tree and page objects come first and
// their content streams after them, as many producers write, cut at
// keepShare of its bytes: the later pages name content the file lost.
void WriteTruncatedPdf(const std::string& path, int pages, double keepShare);

} // namespace fixtures
