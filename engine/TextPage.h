// One page's captured content, as the engine hands it to the page generator:
// text in blocks, lines, spans and characters with document-wide styles, and
// the page's pictures. Coordinates are page units (1/72 inch), y downwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct fz_context;
struct fz_font;

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Reading order, used for text blocks and pictures alike: top first, then left.
inline bool ComesBefore(const Rect& a, const Rect& b)
{
    return a.y0 < b.y0 || (a.y0 == b.y0 && a.x0 < b.x0);
}

// A document-wide text style. Its identity is (font object, exact size,
// writing mode, colour); ids run 0, 1, 2 ... in order of creation.
struct TextStyle {
    std::int32_t id = 0;
    fz_font* font = nullptr;      // kept by the sheet while it lives; identity only
    float size = 0;               // including all scaling of the text
    std::int32_t writingMode = 0; // 0 horizontal, 1 vertical
    float color[3] = {0, 0, 0};   // r, g, b from 0 to 1; black for clip-only and invisible text

    // Read from the font when the style is made, so writers need no MuPDF.
    std::string fontName;    // MuPDF's font name, subset prefix included
    bool hasFace = false;    // the font has a FreeType face
    bool faceBold = false;   // the face's bold style flag
    bool faceItalic = false; // the face's italic style flag
};

// The styles of one document. Owns them and the font references they hold.
class TextSheet
{
  public:
    explicit TextSheet(fz_context* ctx = nullptr) : ctx_(ctx) {}
    ~TextSheet();
    TextSheet(const TextSheet&) = delete;
    TextSheet& operator=(const TextSheet&) = delete;

    // The style for this font, size, writing mode and colour; made (with the
    // next id) when the sheet has none yet.
    TextStyle* Lookup(fz_font* font, float size, std::int32_t writingMode, const float color[3]);

    // Adds a style with the next id as it is given (font may be null); for
    // writers' tests that need no MuPDF font.
    TextStyle* Add(TextStyle style);

    // In order of creation: Styles()[i]->id == i.
    const std::vector<std::unique_ptr<TextStyle>>& Styles() const { return styles_; }

  private:
    fz_context* ctx_;
    std::vector<std::unique_ptr<TextStyle>> styles_;
};

struct TextChar {
    std::int32_t c = 0; // Unicode code point
    Rect box;
};

struct TextSpan {
    Rect box;
    const TextStyle* style = nullptr; // owned by the sheet
    std::vector<TextChar> chars;
};

struct TextLine {
    Rect box;
    std::vector<TextSpan> spans;
};

struct TextBlock {
    Rect box;
    std::vector<TextLine> lines;
};

struct TextPage {
    Rect pageBox;
    std::vector<TextBlock> blocks; // in the order the extraction made them
};

// One captured picture: its box on the page (whole numbers) and the N of its
// file "image-N.png".
struct PageImage {
    Rect box;
    std::int32_t number = 0;
};
