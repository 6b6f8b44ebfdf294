// SPDX-License-Identifier: AGPL-3.0-or-later
#include "tests/support/DocumentFixtures.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <stdexcept>

#include <zlib.h>

// MuPDF reports errors by long jumps, so every function below that calls it
// builds its C++ strings first and then makes the MuPDF calls inside one
// fz_try block in which no C++ object is created.

namespace fixtures
{

namespace
{

// Builds small test documents with known content: PDFs, XPS and CBZ archives, a PNG with chosen
// dimensions and damaged input. PdfBuilder records drawing as content-stream text and keeps fonts,
// images, links and outline entries in lists, which Save turns into PDF objects in one MuPDF pass.
// Callers measure from the top of the page downwards, and the drawing calls flip y with the
// current page's height, so a page has to be added before drawing. The writers in reflow also
// return the text that reading their document should give back.
struct ContextDeleter {
    void operator()(fz_context* ctx) const { fz_drop_context(ctx); }
};
using ContextPtr = std::unique_ptr<fz_context, ContextDeleter>;

// The null arguments select MuPDF's default allocator and no locking, so a context belongs to one
// thread. Each writer makes its own, and the smart pointer drops it when an exception leaves the
// writer too.
ContextPtr NewContext()
{
    ContextPtr ctx(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT));
    if (!ctx)
        throw std::runtime_error("cannot make a MuPDF context");
    return ctx;
}

// Meant for fz_catch blocks, where the context still holds the message. The text is copied into
// the exception before unwinding drops the context.
[[noreturn]] void ThrowCaught(fz_context* ctx, const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + fz_caught_message(ctx));
}

// %g keeps six significant digits and drops trailing zeros, so 612 gives "612" and 0.5 gives
// "0.5". Below 0.0001 and from 1000000 up it switches to an exponent, which PDF numbers do not
// have, so values should stay in the ordinary range of page coordinates.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// PDF uses lower-case operators for the fill colour and upper-case ones for the stroke colour, and
// the colour space decides how many operands go before them. A blue fill comes out as "0 0 1 rg",
// with a newline that keeps it apart from the next operator.
std::string ColorOperator(const Color& color, bool stroke)
{
    std::string ops;
    switch (color.space) {
    case Color::Space::Gray:
        ops = Number(color.values[0]) + (stroke ? " G" : " g");
        break;
    case Color::Space::Rgb:
        ops = Number(color.values[0]) + " " + Number(color.values[1]) + " " + Number(color.values[2]) +
              (stroke ? " RG" : " rg");
        break;
    case Color::Space::Cmyk:
        ops = Number(color.values[0]) + " " + Number(color.values[1]) + " " + Number(color.values[2]) + " " +
              Number(color.values[3]) + (stroke ? " K" : " k");
        break;
    }
    return ops + "\n";
}

// Parentheses and backslashes get a backslash, since a lone parenthesis would unbalance the
// string: a(b becomes (a\(b). Other bytes go through one by one as character codes, so UTF-8 is
// not converted here.
std::string PdfString(const std::string& text)
{
    std::string escaped = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped + ")";
}

// The numbers are operands of the PDF operator Tr. Mode 3 paints nothing, and mode 7 only adds the
// glyphs to the clipping path.
int RenderMode(TextMode mode)
{
    switch (mode) {
    case TextMode::Fill:
        return 0;
    case TextMode::Stroke:
        return 1;
    case TextMode::Invisible:
        return 3;
    case TextMode::Clip:
        return 7;
    }
    return 0;
}

// "w 0 0 h x y cm": maps the image's unit square onto where (top-down box).
std::string PlaceImage(int image, const Box& where, float pageHeight)
{
    // On a page 792 high, the box 60, 100, 260, 250 gives "200 0 0 150 60 542 cm", as 792 - 250 =
    // 542 is its lower edge in PDF space. The matrix stays in force afterwards, so callers wrap
    // this in q and Q.
    return Number(where.x1 - where.x0) + " 0 0 " + Number(where.y1 - where.y0) + " " + Number(where.x0) + " " +
           Number(pageHeight - where.y1) + " cm /Im" + std::to_string(image) + " Do\n";
}

std::string RectanglePath(const Box& box, float pageHeight)
{
    // This only builds the path. The caller adds the operator that uses it, "f" to fill or "W n"
    // to clip. The re operator starts from the lower left corner, hence y1, the lower edge in
    // top-down terms.
    return Number(box.x0) + " " + Number(pageHeight - box.y1) + " " + Number(box.x1 - box.x0) + " " +
           Number(box.y1 - box.y0) + " re\n";
}

// The device colour spaces belong to the context. The pointer is borrowed and must not be dropped
// by the caller.
fz_colorspace* DeviceSpace(fz_context* ctx, Color::Space space)
{
    switch (space) {
    case Color::Space::Gray:
        return fz_device_gray(ctx);
    case Color::Space::Rgb:
        return fz_device_rgb(ctx);
    case Color::Space::Cmyk:
        return fz_device_cmyk(ctx);
    }
    return fz_device_rgb(ctx);
}

// A pixmap of one colour. Raises MuPDF errors.
fz_pixmap* NewPlainPixmap(fz_context* ctx, const ImageSpec& picture)
{
    fz_pixmap* pixmap =
        fz_new_pixmap(ctx, DeviceSpace(ctx, picture.color.space), picture.width, picture.height, nullptr, 0);
    // Without alpha or spot colours there are 1, 3 or 4 components, so the index into the colour's
    // four values below stays in range.
    int n = fz_pixmap_components(ctx, pixmap);
    unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    auto stride = fz_pixmap_stride(ctx, pixmap);
    // Rows begin stride bytes apart, which need not equal width times n. With blackOddColumns,
    // columns 1, 3, 5 and so on turn black: zeros in gray and RGB, but full K alone in CMYK, where
    // zero means no ink. Other samples are scaled from 0..1, so 0.4 becomes 102. Values outside
    // that range would not fit the byte.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int i = 0; i < n; ++i)
                samples[y * stride + x * n + i] =
                    picture.blackOddColumns && x % 2 == 1
                        ? static_cast<unsigned char>(picture.color.space == Color::Space::Cmyk && i == 3 ? 255 : 0)
                        : static_cast<unsigned char>(std::lround(picture.color.values[i] * 255));
    return pixmap;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Flushing before the test brings out write errors that would otherwise stay hidden in the
    // stream's buffer.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

// Scrambles a PNG's compressed pixel data, leaving the signature and the
// header chunk (the first 33 bytes) and the last chunks intact.
void DamagePixelData(fz_context* ctx, fz_buffer* png)
{
    unsigned char* data = nullptr;
    // The call hands out a pointer to the buffer's own storage, so the loop below changes the PNG
    // in place.
    const size_t length = fz_buffer_storage(ctx, png, &data);
    // Byte 45 lies past the 33 bytes of signature and header and the 8 bytes of length and type
    // that open the next chunk. The last 16 bytes stay: the 12-byte end chunk and the checksum
    // before it. Adding 16 to i, instead of subtracting it from length, avoids an unsigned wrap on
    // a short buffer.
    for (size_t i = 45; i + 16 < length; ++i)
        data[i] ^= 0x5A;
}

// One archive member, its content chosen in a fixed order: the image if set, else the font bytes,
// else the text. The font pointer is borrowed and carries no length, as WriteZip takes one font
// length for the whole archive.
struct ZipEntry {
    std::string name;
    std::string text;                        // used when image is not set
    std::optional<ImageSpec> image;          // written as PNG
    const unsigned char* fontData = nullptr; // written as the font's bytes
};

// Stores the entries in the order given, each turned into a buffer first. The pointers start out
// null and are reset after each drop, so the cleanup block can release whatever was in hand when
// an error struck.
void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries, int fontLength)
{
    ContextPtr owner = NewContext();
    fz_context* ctx = owner.get();
    fz_zip_writer* zip = nullptr;
    fz_buffer* buffer = nullptr;
    fz_pixmap* pixmap = nullptr;
    // fz_var keeps these locals out of registers. After a long jump, a pointer changed inside
    // fz_try could otherwise show an old value in the cleanup below.
    fz_var(zip);
    fz_var(buffer);
    fz_var(pixmap);
    fz_try(ctx)
    {
        zip = fz_new_zip_writer(ctx, path.c_str());
        for (const ZipEntry& entry : entries) {
            if (entry.image) {
                pixmap = NewPlainPixmap(ctx, *entry.image);
                buffer = fz_new_buffer_from_pixmap_as_png(ctx, pixmap, fz_default_color_params);
                fz_drop_pixmap(ctx, pixmap);
                // Cleared at once, because a later error would make the cleanup block drop the
                // same pixmap a second time.
                pixmap = nullptr;
                // The damage is done to the encoded bytes, so the entry still starts like a proper
                // PNG and gives its size, and the trouble begins with the pixels.
                if (entry.image->undecodable)
                    DamagePixelData(ctx, buffer);
            } else if (entry.fontData) {
                buffer = fz_new_buffer_from_copied_data(ctx, entry.fontData, static_cast<size_t>(fontLength));
            } else {
                buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(entry.text.data()),
                                                        entry.text.size());
            }
            // The last argument asks for the entry to be compressed.
            fz_write_zip_entry(ctx, zip, entry.name.c_str(), buffer, 1);
            fz_drop_buffer(ctx, buffer);
            buffer = nullptr;
        }
        // Closing writes the archive's central directory. Dropping the writer does not do that,
        // and an error raised here still has to reach fz_catch.
        fz_close_zip_writer(ctx, zip);
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_buffer(ctx, buffer);
        fz_drop_zip_writer(ctx, zip);
    }
    fz_catch(ctx)
    {
        ThrowCaught(ctx, ("cannot write " + path).c_str());
    }
}

} // namespace

// The components a colour space does not use are set to zero in these three makers.
Color Color::Gray(float level)
{
    return Color{Space::Gray, {level, 0, 0, 0}};
}

Color Color::Rgb(float r, float g, float b)
{
    return Color{Space::Rgb, {r, g, b, 0}};
}

Color Color::Cmyk(float c, float m, float y, float k)
{
    return Color{Space::Cmyk, {c, m, y, k}};
}

// The new page becomes the current one. Later drawing and links go to it until another page is
// added, and there is no way back to an earlier page.
PdfBuilder& PdfBuilder::AddPage(float width, float height)
{
    pages_.push_back(Page{width, height, false, {}, {}});
    return *this;
}

PdfBuilder& PdfBuilder::AddBrokenPage()
{
    // The page is recorded like an ordinary one of 612 by 792 points, so the numbering of the
    // others holds. Save swaps it for an empty node at the end.
    pages_.push_back(Page{612, 792, true, {}, {}});
    return *this;
}

PdfBuilder::Page& PdfBuilder::CurrentPage()
{
    if (pages_.empty())
        throw std::logic_error("PdfBuilder: add a page before drawing");
    return pages_.back();
}

// Returns the place of the font in the list and appends a name not seen before. The place is also
// the resource name, F0 for the first font, and Save registers the fonts in the same order, so
// entries must not be moved or removed.
int PdfBuilder::FontIndex(const std::string& name)
{
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i] == name)
            return static_cast<int>(i);
    fonts_.push_back(name);
    return static_cast<int>(fonts_.size() - 1);
}

// Writes one self-contained block. The q and Q around it stop the colours, the render mode and
// above all a text clip from reaching whatever is drawn next.
PdfBuilder& PdfBuilder::Text(float x, float baseline, const std::string& text, const TextOptions& options)
{
    Page& page = CurrentPage();
    const double angle = options.rotation * std::numbers::pi / 180;
    // Snapped so that quarter turns give an exact matrix.
    const auto snap = [](double v) { return static_cast<float>(std::abs(v) < 1e-9 ? 0.0 : v); };
    // The cosine of 90 degrees comes out near 6e-17 in floating point, and Number would print that
    // with an exponent. Snapped to zero, a quarter turn gives the matrix "0 1 -1 0".
    const float cosine = snap(std::cos(angle));
    const float sine = snap(std::sin(angle));
    page.content += "q\nBT\n/F" + std::to_string(FontIndex(options.font)) + " " + Number(options.size) + " Tf\n";
    // Both colours are set, so filled and stroked text alike use the requested one.
    page.content += ColorOperator(options.color, false) + ColorOperator(options.color, true);
    page.content += std::to_string(RenderMode(options.mode)) + " Tr\n";
    // The text matrix turns the line about its starting point, counter-clockwise on the page for a
    // positive angle. The baseline is flipped from top-down to PDF coordinates here.
    page.content += Number(cosine) + " " + Number(sine) + " " + Number(-sine) + " " + Number(cosine) + " " + Number(x) +
                    " " + Number(page.height - baseline) + " Tm\n";
    page.content += PdfString(text) + " Tj\nET\n";
    // MuPDF hands clipping text to devices only once something is painted
    // through it, so the page is painted through the clip.
    if (options.mode == TextMode::Clip)
        page.content += "0 0 " + Number(page.width) + " " + Number(page.height) + " re f\n";
    page.content += "Q\n";
    return *this;
}

// Nothing is drawn yet. The id returned can be passed to DrawImage many times, on different pages,
// and the PDF still holds a single object for this entry.
int PdfBuilder::AddImage(const ImageSpec& image)
{
    images_.push_back(image);
    return static_cast<int>(images_.size() - 1);
}

// Places a stored image directly or, with inSoftMask, uses it only as a mask through which a blue
// rectangle is painted. The id is checked first, as it becomes the resource name Im<id>.
PdfBuilder& PdfBuilder::DrawImage(int image, Box where, const DrawOptions& options)
{
    if (image < 0 || image >= static_cast<int>(images_.size()))
        throw std::logic_error("PdfBuilder: unknown image id");
    Page& page = CurrentPage();
    std::string drawing = "q\n";
    // W makes the rectangle the clip and n ends the path without painting it. This must come
    // before the image's cm, which would scale the clip as well.
    if (options.clip)
        drawing += RectanglePath(*options.clip, page.height) + "W n\n";
    if (options.inSoftMask) {
        // The picture is drawn inside the mask's form; the page fills a
        // rectangle through that mask.
        softMaskForms_.push_back("q\n" + PlaceImage(image, where, page.height) + "Q\n");
        // The form was pushed just above, so its index is the size less one, and Save names the
        // graphics state SM<i> to match. Where the picture is bright the blue shows, and where it
        // is black nothing does.
        drawing += "/SM" + std::to_string(softMaskForms_.size() - 1) + " gs\n0 0 1 rg\n" +
                   RectanglePath(where, page.height) + "f\n";
    } else {
        drawing += PlaceImage(image, where, page.height);
    }
    page.content += drawing + "Q\n";
    return *this;
}

// Entries are given in reading order. Only the comparison of levels counts: Save hangs an entry
// under the nearest earlier one with a lower level, so gaps between levels do no harm. The page
// index starts at zero.
PdfBuilder& PdfBuilder::Outline(const std::string& title, int pageIndex, int level)
{
    outline_.push_back(OutlineEntry{title, pageIndex, level});
    return *this;
}

// A second call replaces the first. Without a call, Save adds no Info dictionary of its own.
PdfBuilder& PdfBuilder::Info(const std::string& title, const std::string& author)
{
    info_ = std::make_pair(title, author);
    return *this;
}

// An empty password leaves the document unencrypted.
PdfBuilder& PdfBuilder::UserPassword(const std::string& password)
{
    password_ = password;
    return *this;
}

// Adds a link to a page counted from zero, which may be one added later, since Save resolves it
// once the pages exist. With top set the link leads to that height, measured down from the top of
// the target page; without it, to the page as a whole.
PdfBuilder& PdfBuilder::Link(Box where, int pageIndex, std::optional<float> top)
{
    CurrentPage().links.push_back(LinkSpec{where, pageIndex, {}, top});
    return *this;
}

PdfBuilder& PdfBuilder::WebLink(Box where, const std::string& uri)
{
    // The page index -1 marks a web link. Save writes the address as a URI action for negative
    // indexes.
    CurrentPage().links.push_back(LinkSpec{where, -1, uri, std::nullopt});
    return *this;
}

PdfBuilder& PdfBuilder::Xmp(const std::string& packet)
{
    // The packet is written byte for byte as the catalog's metadata stream, so it need not be
    // well-formed. An empty one adds no stream.
    xmp_ = packet;
    return *this;
}

PdfBuilder& PdfBuilder::Language(const std::string& language)
{
    language_ = language;
    return *this;
}

// No colour is set, and the other drawing calls restore the graphics state they change, so the
// line has PDF's initial black.
PdfBuilder& PdfBuilder::StrokeLine(float x0, float y0, float x1, float y1, float width)
{
    Page& page = CurrentPage();
    page.content += "q " + Number(width) + " w " + Number(x0) + " " + Number(page.height - y0) + " m " + Number(x1) +
                    " " + Number(page.height - y1) + " l S Q\n";
    return *this;
}

PdfBuilder& PdfBuilder::StrokeCircle(float centreX, float centreY, float radius, float width)
{
    Page& page = CurrentPage();
    // Four Bezier curves, each a quarter; k places the control points.
    const float k = 0.5523f * radius, x = centreX, y = page.height - centreY, r = radius;
    // Each pair ends in a space, so operators and further pairs can be appended directly.
    const auto at = [](float px, float py) { return Number(px) + " " + Number(py) + " "; };
    page.content += "q " + Number(width) + " w " + at(x + r, y) + "m " + at(x + r, y + k) + at(x + k, y + r) +
                    at(x, y + r) + "c " + at(x - k, y + r) + at(x - r, y + k) + at(x - r, y) + "c " + at(x - r, y - k) +
                    at(x - k, y - r) + at(x, y - r) + "c " + at(x + k, y - r) + at(x + r, y - k) + at(x + r, y) +
                    "c S Q\n";
    return *this;
}

PdfBuilder& PdfBuilder::FillBox(Box where, const Color& color)
{
    Page& page = CurrentPage();
    page.content += "q " + ColorOperator(color, false) + RectanglePath(where, page.height) + "f Q\n";
    return *this;
}

// Code 0x11 is written as the hex digits 11, so count characters need twice as many 1s: three
// glyphs give <111111>. A negative count is taken as zero. The flag tells Save to embed the Type 3
// font under the name T3.
PdfBuilder& PdfBuilder::Type3Glyphs(float x, float baseline, int count, float size)
{
    Page& page = CurrentPage();
    type3_ = true;
    page.content += "q\nBT\n/T3 " + Number(size) + " Tf\n1 0 0 1 " + Number(x) + " " + Number(page.height - baseline) +
                    " Tm\n<" + std::string(static_cast<std::size_t>(std::max(count, 0)) * 2, '1') + "> Tj\nET\nQ\n";
    return *this;
}

// Draws code 0x12 from the same font. With a scale of 0.001, at size 10 the bar reaches 12 points
// below the baseline and 20 above it.
PdfBuilder& PdfBuilder::Type3TallGlyph(float x, float baseline, float size)
{
    Page& page = CurrentPage();
    type3_ = true;
    page.content += "q\nBT\n/T3 " + Number(size) + " Tf\n1 0 0 1 " + Number(x) + " " + Number(page.height - baseline) +
                    " Tm\n<12> Tj\nET\nQ\n";
    return *this;
}

// The Type 3 font's glyphs: a filled square (code 0x11) and a tall bar
// (code 0x12).
constexpr char Type3Square[] = "1000 0 0 0 900 900 d1 100 0 700 700 re f";
// The d1 operands are the advance, 600 and 0, then the glyph's box. The bar runs from -1200 to
// 2000, far outside the font box of 0 to 1000 that Save declares. A glyph opened with d1 takes its
// colour from the text that uses it.
constexpr char Type3TallBar[] = "600 0 100 -1200 500 2000 d1 100 -1200 400 3200 re f";

// Turns the recorded lists into a PDF, in an order that matters. Shared resources come first, as
// pages and masks refer to them. Links and outline entries follow the pages, whose objects they
// look up. Broken pages are swapped in last, because such a page could no longer be found. The
// builder is left unchanged, so it can be saved again.
void PdfBuilder::Save(const std::string& path) const
{
    // Names and parents are worked out before MuPDF is called.
    std::vector<std::string> resourceNames;
    // These strings have to exist before fz_try, since a long jump would skip their destructors.
    for (size_t i = 0; i < fonts_.size(); ++i)
        resourceNames.push_back("F" + std::to_string(i));
    std::vector<int> outlineParent(outline_.size(), -1);
    // Walks back from each entry to the nearest one with a lower level. Levels 1, 2, 2, 1 give the
    // parents -1, 0, 0, -1, where -1 stands for the outline root. A parent's index is therefore
    // lower than its child's.
    for (size_t i = 0; i < outline_.size(); ++i)
        for (size_t j = i; j-- > 0;)
            if (outline_[j].level < outline_[i].level) {
                outlineParent[i] = static_cast<int>(j);
                break;
            }
    // Sized here so that nothing is allocated in C++ while MuPDF may jump. It keeps the references
    // to the outline items until the cleanup block drops them.
    std::vector<pdf_obj*> outlineItems(outline_.size(), nullptr);
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    if (!password_.empty()) {
        options.do_encrypt = PDF_ENCRYPT_AES_128;
        // With the bits all set, no permission is withheld.
        options.permissions = -1;
        // snprintf cuts a long password to the size of the field and still ends it with a NUL.
        std::snprintf(options.upwd_utf8, sizeof options.upwd_utf8, "%s", password_.c_str());
        // The owner password is a different one, so opening with the user password does not give
        // owner access.
        std::snprintf(options.opwd_utf8, sizeof options.opwd_utf8, "owner-%s", password_.c_str());
    }

    ContextPtr owner = NewContext();
    fz_context* ctx = owner.get();
    pdf_document* doc = nullptr;
    pdf_obj* resources = nullptr;
    pdf_obj* object = nullptr;
    fz_font* font = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_image* image = nullptr;
    fz_buffer* buffer = nullptr;
    fz_var(doc);
    fz_var(resources);
    fz_var(object);
    fz_var(font);
    fz_var(pixmap);
    fz_var(image);
    fz_var(buffer);
    fz_try(ctx)
    {
        doc = pdf_create_document(ctx);
        // One indirect dictionary serves the pages and the mask forms alike. The three inner
        // dictionaries taken from it are borrowed, so they are not dropped below.
        resources = pdf_add_new_dict(ctx, doc, 4);
        pdf_obj* fontDict = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 4);
        pdf_obj* xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 4);
        pdf_obj* states = pdf_dict_put_dict(ctx, resources, PDF_NAME(ExtGState), 4);
        char name[32];

        // The names must be among MuPDF's built-in base 14 fonts, as another name raises an error
        // and Save throws. Font i goes under F<i>, the name that Text wrote into the page content.
        for (size_t i = 0; i < fonts_.size(); ++i) {
            font = fz_new_base14_font(ctx, fonts_[i].c_str());
            object = pdf_add_simple_font(ctx, doc, font, PDF_SIMPLE_ENCODING_LATIN);
            pdf_dict_puts(ctx, fontDict, resourceNames[i].c_str(), object);
            pdf_drop_obj(ctx, object);
            object = nullptr;
            fz_drop_font(ctx, font);
            font = nullptr;
        }
        if (type3_) {
            // One glyph, code 0x11, a filled square named as no glyph list
            // knows it.
            object = pdf_add_new_dict(ctx, doc, 8);
            pdf_dict_put(ctx, object, PDF_NAME(Type), PDF_NAME(Font));
            pdf_dict_put(ctx, object, PDF_NAME(Subtype), PDF_NAME(Type3));
            pdf_dict_put_rect(ctx, object, PDF_NAME(FontBBox), fz_make_rect(0, 0, 1000, 1000));
            // Scales glyph space to text space, so the square's advance of 1000 is one full font
            // size.
            pdf_dict_put_matrix(ctx, object, PDF_NAME(FontMatrix), fz_scale(0.001f, 0.001f));
            // The first and last codes span 0x11 to 0x12, so Widths needs exactly two entries, in
            // code order.
            pdf_dict_put_int(ctx, object, PDF_NAME(FirstChar), 0x11);
            pdf_dict_put_int(ctx, object, PDF_NAME(LastChar), 0x12);
            pdf_obj* widths = pdf_dict_put_array(ctx, object, PDF_NAME(Widths), 2);
            pdf_array_push_int(ctx, widths, 1000);
            pdf_array_push_int(ctx, widths, 600);
            pdf_obj* encoding = pdf_dict_put_dict(ctx, object, PDF_NAME(Encoding), 2);
            // A number in Differences sets the code for the name after it, and further names count
            // up from there: 0x11 is the square and 0x12 the bar. The same names are the keys in
            // CharProcs.
            pdf_obj* differences = pdf_dict_put_array(ctx, encoding, PDF_NAME(Differences), 3);
            pdf_array_push_int(ctx, differences, 0x11);
            pdf_array_push(ctx, differences, pdf_new_name(ctx, "qzsquare"));
            pdf_array_push(ctx, differences, pdf_new_name(ctx, "qztallbar"));
            pdf_obj* procs = pdf_dict_put_dict(ctx, object, PDF_NAME(CharProcs), 2);
            // The size less one leaves out the literal's terminating NUL, which does not belong in
            // the glyph program.
            buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(Type3Square),
                                                    sizeof Type3Square - 1);
            pdf_dict_puts_drop(ctx, procs, "qzsquare", pdf_add_stream(ctx, doc, buffer, nullptr, 0));
            fz_drop_buffer(ctx, buffer);
            buffer = nullptr;
            buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(Type3TallBar),
                                                    sizeof Type3TallBar - 1);
            pdf_dict_puts_drop(ctx, procs, "qztallbar", pdf_add_stream(ctx, doc, buffer, nullptr, 0));
            fz_drop_buffer(ctx, buffer);
            buffer = nullptr;
            pdf_dict_puts(ctx, fontDict, "T3", object);
            pdf_drop_obj(ctx, object);
            object = nullptr;
        }
        // Image i is registered as Im<i>, the name PlaceImage writes. Each object is dropped as
        // soon as the next holder has its own reference, and its pointer cleared for the cleanup
        // block.
        for (size_t i = 0; i < images_.size(); ++i) {
            pixmap = NewPlainPixmap(ctx, images_[i]);
            image = fz_new_image_from_pixmap(ctx, pixmap, nullptr);
            object = pdf_add_image(ctx, doc, image);
            std::snprintf(name, sizeof name, "Im%zu", i);
            pdf_dict_puts(ctx, xobjects, name, object);
            pdf_drop_obj(ctx, object);
            object = nullptr;
            fz_drop_image(ctx, image);
            image = nullptr;
            fz_drop_pixmap(ctx, pixmap);
            pixmap = nullptr;
        }
        // Damaged only once all are added: adding an image reads the ones
        // before it to find duplicates.
        for (size_t i = 0; i < images_.size(); ++i) {
            if (!images_[i].undecodable)
                continue;
            std::snprintf(name, sizeof name, "Im%zu", i);
            // Far wider than any reader accepts.
            pdf_dict_put_int(ctx, pdf_dict_gets(ctx, xobjects, name), PDF_NAME(Width), 1 << 20);
        }
        // Each mask takes two objects: a form that draws the picture, and a graphics state SM<i>
        // whose soft mask points to that form.
        for (size_t i = 0; i < softMaskForms_.size(); ++i) {
            object = pdf_new_dict(ctx, doc, 6);
            pdf_dict_put(ctx, object, PDF_NAME(Type), PDF_NAME(XObject));
            pdf_dict_put(ctx, object, PDF_NAME(Subtype), PDF_NAME(Form));
            // Far larger than the pages in use, so that the form's box does not cut the picture.
            pdf_dict_put_rect(ctx, object, PDF_NAME(BBox), fz_make_rect(-10000, -10000, 10000, 10000));
            pdf_obj* group = pdf_dict_put_dict(ctx, object, PDF_NAME(Group), 2);
            // A luminosity mask needs its form to be a transparency group. The group's gray colour
            // space is the one in which brightness is worked out.
            pdf_dict_put(ctx, group, PDF_NAME(S), PDF_NAME(Transparency));
            pdf_dict_put(ctx, group, PDF_NAME(CS), PDF_NAME(DeviceGray));
            // The form draws /Im<i>, so it needs the shared resources. These also lead back to the
            // form through the graphics state, a loop that works because they refer to each other
            // as indirect objects.
            pdf_dict_put(ctx, object, PDF_NAME(Resources), resources);
            buffer = fz_new_buffer_from_copied_data(
                ctx, reinterpret_cast<const unsigned char*>(softMaskForms_[i].data()), softMaskForms_[i].size());
            pdf_obj* form = pdf_add_stream(ctx, doc, buffer, object, 0);
            pdf_drop_obj(ctx, object);
            // The form takes over the variable the cleanup block knows, so it is released if a
            // later call raises an error.
            object = form;
            fz_drop_buffer(ctx, buffer);
            buffer = nullptr;
            std::snprintf(name, sizeof name, "SM%zu", i);
            pdf_obj* state = pdf_dict_puts_dict(ctx, states, name, 2);
            pdf_dict_put(ctx, state, PDF_NAME(Type), PDF_NAME(ExtGState));
            pdf_obj* mask = pdf_dict_put_dict(ctx, state, PDF_NAME(SMask), 3);
            pdf_dict_put(ctx, mask, PDF_NAME(Type), PDF_NAME(Mask));
            pdf_dict_put(ctx, mask, PDF_NAME(S), PDF_NAME(Luminosity));
            pdf_dict_put(ctx, mask, PDF_NAME(G), form);
            pdf_drop_obj(ctx, object);
            object = nullptr;
        }

        for (const Page& page : pages_) {
            buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(page.content.data()),
                                                    page.content.size());
            object = pdf_add_page(ctx, doc, fz_make_rect(0, 0, page.width, page.height), 0, resources, buffer);
            // Inserting at the current page count appends, which keeps the PDF's page order equal
            // to that of pages_.
            pdf_insert_page(ctx, doc, pdf_count_pages(ctx, doc), object);
            pdf_drop_obj(ctx, object);
            object = nullptr;
            fz_drop_buffer(ctx, buffer);
            buffer = nullptr;
        }

        // A second pass, because a link may lead to a page further on and its object has to exist
        // before it can be looked up.
        for (size_t i = 0; i < pages_.size(); ++i) {
            if (pages_[i].links.empty())
                continue;
            pdf_obj* pageObject = pdf_lookup_page_obj(ctx, doc, static_cast<int>(i));
            pdf_obj* annots = pdf_dict_put_array(ctx, pageObject, PDF_NAME(Annots), 4);
            for (const LinkSpec& link : pages_[i].links) {
                pdf_obj* annot = pdf_add_new_dict(ctx, doc, 5);
                // The array takes over the reference, so annot is only borrowed from here on and
                // must not be dropped.
                pdf_array_push_drop(ctx, annots, annot);
                pdf_dict_put(ctx, annot, PDF_NAME(Type), PDF_NAME(Annot));
                pdf_dict_put(ctx, annot, PDF_NAME(Subtype), PDF_NAME(Link));
                const float height = pages_[i].height;
                // Flipping swaps the edges: on a page 792 high, a box from 100 to 120 becomes 672
                // to 692, with y1 giving the lower value.
                pdf_dict_put_rect(
                    ctx, annot, PDF_NAME(Rect),
                    fz_make_rect(link.where.x0, height - link.where.y1, link.where.x1, height - link.where.y0));
                if (link.pageIndex >= 0 && link.top) {
                    // [page /XYZ left top zoom], top in the target page's PDF space.
                    const float targetHeight = static_cast<std::size_t>(link.pageIndex) < pages_.size()
                                                   ? pages_[static_cast<std::size_t>(link.pageIndex)].height
                                                   : height;
                    pdf_obj* dest = pdf_dict_put_array(ctx, annot, PDF_NAME(Dest), 5);
                    pdf_array_push(ctx, dest, pdf_lookup_page_obj(ctx, doc, link.pageIndex));
                    pdf_array_push(ctx, dest, PDF_NAME(XYZ));
                    pdf_array_push_real(ctx, dest, 0);
                    // For a target page 792 high and a top of 100 this writes 692. The height is
                    // the target page's, which can differ from that of the page holding the link.
                    pdf_array_push_real(ctx, dest, targetHeight - *link.top);
                    // A null zoom tells the reader to keep the current one.
                    pdf_array_push(ctx, dest, PDF_NULL);
                } else if (link.pageIndex >= 0) {
                    pdf_obj* dest = pdf_dict_put_array(ctx, annot, PDF_NAME(Dest), 2);
                    pdf_array_push(ctx, dest, pdf_lookup_page_obj(ctx, doc, link.pageIndex));
                    pdf_array_push(ctx, dest, PDF_NAME(Fit));
                } else {
                    // Reached only with a negative page index, as WebLink sets it.
                    pdf_obj* action = pdf_dict_put_dict(ctx, annot, PDF_NAME(A), 2);
                    pdf_dict_put(ctx, action, PDF_NAME(S), PDF_NAME(URI));
                    pdf_dict_put_string(ctx, action, PDF_NAME(URI), link.uri.c_str(), link.uri.size());
                }
            }
        }

        pdf_obj* trailer = pdf_trailer(ctx, doc);
        if (!language_.empty())
            pdf_dict_put_text_string(ctx, pdf_dict_get(ctx, trailer, PDF_NAME(Root)), PDF_NAME(Lang),
                                     language_.c_str());
        if (!xmp_.empty()) {
            fz_buffer* packet =
                fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(xmp_.data()), xmp_.size());
            pdf_obj* metadata = pdf_add_stream(ctx, doc, packet, nullptr, 0);
            fz_drop_buffer(ctx, packet);
            // The catalog takes over the reference here. The pointer stays usable for the two
            // entries below because the catalog holds the stream.
            pdf_dict_put_drop(ctx, pdf_dict_get(ctx, trailer, PDF_NAME(Root)), PDF_NAME(Metadata), metadata);
            pdf_dict_put(ctx, metadata, PDF_NAME(Type), PDF_NAME(Metadata));
            pdf_dict_put(ctx, metadata, PDF_NAME(Subtype), PDF_NAME(XML));
        }
        if (!outline_.empty()) {
            pdf_obj* root = pdf_add_new_dict(ctx, doc, 4);
            pdf_dict_put_drop(ctx, pdf_dict_get(ctx, trailer, PDF_NAME(Root)), PDF_NAME(Outlines), root);
            pdf_dict_put(ctx, root, PDF_NAME(Type), PDF_NAME(Outlines));
            // Items are made in list order, and a parent comes before its children, so the
            // parent's object already exists when it is looked up.
            for (size_t i = 0; i < outline_.size(); ++i) {
                // Kept in the vector at once, so the cleanup block can drop the item if one of the
                // next calls fails.
                pdf_obj* item = outlineItems[i] = pdf_add_new_dict(ctx, doc, 6);
                pdf_obj* parent = outlineParent[i] < 0 ? root : outlineItems[outlineParent[i]];
                pdf_dict_put_text_string(ctx, item, PDF_NAME(Title), outline_[i].title.c_str());
                pdf_dict_put(ctx, item, PDF_NAME(Parent), parent);
                pdf_obj* dest = pdf_dict_put_array(ctx, item, PDF_NAME(Dest), 2);
                pdf_array_push(ctx, dest, pdf_lookup_page_obj(ctx, doc, outline_[i].pageIndex));
                pdf_array_push(ctx, dest, PDF_NAME(Fit));
                // Last serves as the tail of the parent's list of children. The first child finds
                // none and becomes First. The next one is chained to it through Next and Prev.
                // Either way the new item becomes Last, and the count, read as zero while missing,
                // goes up by one.
                pdf_obj* last = pdf_dict_get(ctx, parent, PDF_NAME(Last));
                if (last) {
                    pdf_dict_put(ctx, last, PDF_NAME(Next), item);
                    pdf_dict_put(ctx, item, PDF_NAME(Prev), last);
                } else {
                    pdf_dict_put(ctx, parent, PDF_NAME(First), item);
                }
                pdf_dict_put(ctx, parent, PDF_NAME(Last), item);
                pdf_dict_put_int(ctx, parent, PDF_NAME(Count), pdf_dict_get_int(ctx, parent, PDF_NAME(Count)) + 1);
            }
        }
        if (info_) {
            pdf_obj* info = pdf_add_new_dict(ctx, doc, 2);
            pdf_dict_put_drop(ctx, trailer, PDF_NAME(Info), info);
            pdf_dict_put_text_string(ctx, info, PDF_NAME(Title), info_->first.c_str());
            pdf_dict_put_text_string(ctx, info, PDF_NAME(Author), info_->second.c_str());
        }

        // A broken page is an empty page tree node where a page should be:
        // it is counted, but the page cannot be found when it is loaded.
        pdf_obj* kids = pdf_dict_getp(ctx, trailer, "Root/Pages/Kids");
        // The pages were appended one after another, so the index in Kids is taken to be the page
        // index. By now links and outline entries hold their page objects.
        for (size_t i = 0; i < pages_.size(); ++i) {
            if (!pages_[i].broken)
                continue;
            pdf_obj* node = pdf_add_new_dict(ctx, doc, 3);
            pdf_array_put_drop(ctx, kids, static_cast<int>(i), node);
            pdf_dict_put(ctx, node, PDF_NAME(Type), PDF_NAME(Pages));
            // The node claims one page while its Kids stay empty, so the document's page total
            // does not change.
            pdf_dict_put_int(ctx, node, PDF_NAME(Count), 1);
            pdf_dict_put_array(ctx, node, PDF_NAME(Kids), 0);
        }

        // Saving stays inside fz_try, so a path that cannot be written ends up in the exception
        // below like other errors.
        pdf_save_document(ctx, doc, path.c_str(), &options);
    }
    fz_always(ctx)
    {
        // Runs after success and failure alike. Items not yet made are still null, which
        // pdf_drop_obj accepts. The objects go before the document they belong to.
        for (pdf_obj*& item : outlineItems) {
            pdf_drop_obj(ctx, item);
            item = nullptr;
        }
        fz_drop_buffer(ctx, buffer);
        fz_drop_image(ctx, image);
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_font(ctx, font);
        pdf_drop_obj(ctx, object);
        pdf_drop_obj(ctx, resources);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        ThrowCaught(ctx, ("cannot write " + path).c_str());
    }
}

// Writes as many pages as asked for, with text that depends only on page and line number, so
// repeated runs give the same content. Each line starts with its own page and line number, which
// lets a test tell which lines came through.
void WriteLongDocument(const std::string& path, const LongDocumentOptions& options)
{
    static const char* const words[] = {"conversion", "engine",  "page",   "reader",   "kindle",   "margin", "chapter",
                                        "paragraph",  "library", "format", "portable", "document", "text",   "style"};
    PdfBuilder builder;
    // One stored image serves all pages. The -1 is not used, because without images the drawing
    // loop below does not run.
    const int image =
        options.imagesPerPage > 0 ? builder.AddImage(ImageSpec{200, 150, Color::Rgb(0.2f, 0.4f, 0.8f)}) : -1;
    for (int page = 0; page < options.pages; ++page) {
        builder.AddPage();
        for (int line = 0; line < options.linesPerPage; ++line) {
            std::string text = "Page " + std::to_string(page + 1) + " line " + std::to_string(line + 1) + ":";
            // Nine words in a row are taken from the list of 14, wrapping at its end. The start
            // moves by 7 a page and 3 a line, so the second line of the first page begins with
            // "reader".
            for (int w = 0; w < 9; ++w)
                text += std::string(" ") + words[(page * 7 + line * 3 + w) % std::size(words)];
            // Lines are 15.5 points apart from a baseline of 60, so the tenth sits at 199.5.
            // Nothing stops a large line count from running off the page.
            builder.Text(54, 60 + line * 15.5f, text, TextOptions{"Helvetica", 11, Color::Gray(0), 0, TextMode::Fill});
        }
        // Two columns at 60 and 310 and four rows at 100, 260, 420 and 580. Picture 3 goes to the
        // right of the second row, and picture 8 lands on picture 0 again. They are drawn after
        // the text and cover what lies beneath them.
        for (int i = 0; i < options.imagesPerPage; ++i) {
            const float left = 60 + static_cast<float>(i % 2) * 250;
            const float top = 100 + static_cast<float>(i / 2 % 4) * 160;
            builder.DrawImage(image, Box{left, top, left + 200, top + 150});
        }
    }
    builder.Save(path);
}

// The bytes contain words known from PDF but neither its header nor a single object, so there is
// nothing for a reader to rebuild a document from.
void WriteDamagedFile(const std::string& path)
{
    WriteBytes(path, "This is not a document.\nxref trailer startxref garbage\x01\x02\x03\n");
}

// Assembles the parts of an XPS package by hand. A reader follows them in a chain: the
// relationships name the sequence, that names the document, the document lists the pages, and
// these name the font. A path changed in one part must be changed in the part that refers to it.
void WriteXps(const std::string& path, const XpsOptions& options)
{
    const std::string ns = "http://schemas.microsoft.com/xps/2005/06";
    std::vector<ZipEntry> entries;
    entries.push_back(
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
         "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
         "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"ttf\" ContentType=\"application/vnd.ms-opentype\"/>"
         "</Types>",
         {},
         nullptr});
    std::string relationships = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" "
                                "Target=\"/FixedDocSeq.fdseq\" Id=\"R0\"/>";
    // The core properties are passed on as given, so a test can supply faulty ones. Without them,
    // both the part and the relationship pointing to it are left out.
    if (!options.coreProperties.empty()) {
        relationships += "<Relationship Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                         "core-properties\" Target=\"/docProps/core.xml\" Id=\"R1\"/>";
        entries.push_back({"docProps/core.xml", options.coreProperties, {}, nullptr});
    }
    entries.push_back({"_rels/.rels", relationships + "</Relationships>", {}, nullptr});
    entries.push_back({"FixedDocSeq.fdseq",
                       "<FixedDocumentSequence xmlns=\"" + ns +
                           "\"><DocumentReference Source=\"/Documents/1/FixedDoc.fdoc\"/></FixedDocumentSequence>",
                       {},
                       nullptr});
    std::string document = "<FixedDocument xmlns=\"" + ns + "\">";
    for (int page = 1; page <= options.pages; ++page)
        document += "<PageContent Source=\"/Documents/1/Pages/" + std::to_string(page) + ".fpage\"/>";
    entries.push_back({"Documents/1/FixedDoc.fdoc", document + "</FixedDocument>", {}, nullptr});
    // The size is in units of 1/96 inch, so 816 by 1056 is 8.5 by 11 inches. The text goes into an
    // XML attribute without escaping, so the caller has to pass it already escaped.
    for (int page = 1; page <= options.pages; ++page)
        entries.push_back({"Documents/1/Pages/" + std::to_string(page) + ".fpage",
                           "<FixedPage Width=\"816\" Height=\"1056\" xmlns=\"" + ns +
                               "\" xml:lang=\"en-US\"><Glyphs Fill=\"#FF000000\" FontUri=\"/Resources/Font.ttf\" "
                               "FontRenderingEmSize=\"16\" OriginX=\"96\" OriginY=\"96\" UnicodeString=\"" +
                               options.text + "\"/></FixedPage>",
                           {},
                           nullptr});

    int fontLength = 0;
    ContextPtr ctx = NewContext();
    // The bytes are part of the MuPDF library and not owned here. They are copied into a buffer
    // when WriteZip reaches the entry.
    const unsigned char* font = fz_lookup_base14_font(ctx.get(), "Helvetica", &fontLength);
    if (!font)
        throw std::runtime_error("MuPDF has no built-in Helvetica");
    entries.push_back({"Resources/Font.ttf", {}, {}, font});
    WriteZip(path, entries, fontLength);
}

// Repeats one picture for the given number of pages. A negative number counts as zero, since the
// cast would otherwise turn it into a huge size.
void WriteCbz(const std::string& path, int pages, const ImageSpec& image)
{
    WriteCbz(path, std::vector<ImageSpec>(static_cast<size_t>(std::max(pages, 0)), image));
}

void WriteCbz(const std::string& path, const std::vector<ImageSpec>& pages)
{
    std::vector<ZipEntry> entries;
    for (size_t page = 0; page < pages.size(); ++page) {
        char name[32];
        // Numbers start at 1 and are padded to three digits, so sorting by name keeps page order
        // up to 999: page-010 comes after page-009.
        std::snprintf(name, sizeof name, "page-%03zu.png", page + 1);
        entries.push_back({name, {}, pages[page], nullptr});
    }
    WriteZip(path, entries, 0);
}

// The bytes go in unchecked under the names given, so an archive can hold files that are not
// pictures or are broken ones. No entry uses font data, hence the font length of 0.
void WriteCbzFiles(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<ZipEntry> entries;
    for (const auto& [name, bytes] : files)
        entries.push_back({name, bytes, std::nullopt, nullptr});
    WriteZip(path, entries, 0);
}

// Builds a PNG whose header declares the given size while its data holds one row of at most 64
// pixels. A large picture can thus be announced in a few bytes, for tests that read the size
// without decoding the pixels.
std::string PngDeclaring(int width, int height)
{
    // PNG stores numbers with the highest byte first: 300 becomes 00 00 01 2C.
    const auto bigEndian = [](std::uint32_t value) {
        return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    };
    const auto chunk = [&](const std::string& type, const std::string& data) {
        // The checksum covers the type and the data but not the length, so these two are joined
        // before it is computed.
        const std::string typed = type + data;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
        return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc);
    };
    // 8 bits per sample, colour type 6 (RGBA), deflate, no filter, no interlace.
    const std::string header = bigEndian(static_cast<std::uint32_t>(width)) +
                               bigEndian(static_cast<std::uint32_t>(height)) + std::string{8, 6, 0, 0, 0};
    // One filter byte and four bytes for each pixel: a width of 100 is cut to 64 and gives 257
    // zero bytes. The width must not be negative.
    std::string row(1 + 4 * static_cast<std::size_t>(std::min(width, 64)), '\0');
    // compressBound gives the largest size the output can need. The call below puts the real size
    // in packedSize, and the string is then shortened to it.
    uLongf packedSize = compressBound(static_cast<uLong>(row.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(row.data()),
             static_cast<uLong>(row.size()));
    packed.resize(packedSize);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// Writes a complete PDF by hand and then cuts off its end. The cross-reference table and trailer
// come last and are lost first, which leaves a reader with the objects alone. The share should lie
// between 0 and 1, where 1 keeps the whole.
void WriteTruncatedPdf(const std::string& path, int pages, double keepShare)
{
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int page = 0; page < pages; ++page)
        kids += std::to_string(3 + page) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    // Objects are numbered by their place in the list: 1 the catalog, 2 the page tree, then the
    // pages, their contents and the font. Two pages give pages 3 and 4, contents 5 and 6 and font
    // 7. The order of the push_back calls below has to match.
    const int font = 3 + 2 * pages;
    for (int page = 0; page < pages; ++page)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Resources << /Font << /F1 " +
                          std::to_string(font) + " 0 R >> >> /Contents " + std::to_string(3 + pages + page) +
                          " 0 R >>");
    for (int page = 0; page < pages; ++page) {
        const std::string body =
            "BT /F1 12 Tf 40 300 Td (Page " + std::to_string(page + 1) + " holds a few words of text.) Tj ET";
        // Length counts the body only. The line break before endstream is not part of it.
        objects.push_back("<< /Length " + std::to_string(body.size()) + " >>\nstream\n" + body + "\nendstream");
    }
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string file = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Noted before the object is appended, so it is the position of the object's first byte.
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t table = file.size();
    // The table has one entry more than there are objects, because object 0 heads the list of free
    // ones.
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[32];
        // Cross-reference entries must be exactly 20 bytes long, which the space before the
        // newline makes up.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        file += line;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(table) + "\n%%EOF\n";
    file.resize(static_cast<std::size_t>(static_cast<double>(file.size()) * keepShare));
    std::ofstream(path, std::ios::binary) << file;
}

// Lets MuPDF lay out the XHTML on pages of the given size and replays each page into its PDF
// writer. Unlike PdfBuilder, this brings fonts and text direction with it, which the Arabic line
// below needs.
void WriteXhtmlAsPdf(const std::string& path, const std::string& xhtml, float width, float height)
{
    ContextPtr owner = NewContext();
    fz_context* ctx = owner.get();
    fz_buffer* buffer = nullptr;
    fz_stream* stream = nullptr;
    fz_document* document = nullptr;
    fz_document_writer* writer = nullptr;
    fz_page* page = nullptr;
    fz_var(buffer);
    fz_var(stream);
    fz_var(document);
    fz_var(writer);
    fz_var(page);
    fz_try(ctx)
    {
        // A new context knows no document formats, so opening the stream by its type would fail
        // without this.
        fz_register_document_handlers(ctx);
        buffer =
            fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(xhtml.data()), xhtml.size());
        stream = fz_open_buffer(ctx, buffer);
        document = fz_open_document_with_stream(ctx, "application/xhtml+xml", stream);
        // Sets the page size and a base font size of 11. It must come before the pages are
        // counted, as their number depends on it.
        fz_layout_document(ctx, document, width, height, 11);
        writer = fz_new_document_writer(ctx, path.c_str(), "pdf", "");
        const int pages = fz_count_pages(ctx, document);
        for (int i = 0; i < pages; ++i) {
            page = fz_load_page(ctx, document, i);
            // The device belongs to the writer and ends with fz_end_page, so it is not dropped
            // here.
            fz_device* device = fz_begin_page(ctx, writer, fz_bound_page(ctx, page));
            fz_run_page(ctx, page, device, fz_identity, nullptr);
            fz_end_page(ctx, writer);
            fz_drop_page(ctx, page);
            page = nullptr;
        }
        // Finishes the PDF. Dropping the writer without closing it would leave the output
        // incomplete.
        fz_close_document_writer(ctx, writer);
    }
    fz_always(ctx)
    {
        // Released from the innermost user outwards: the page before its document, and the stream
        // before the buffer it reads.
        fz_drop_page(ctx, page);
        fz_drop_document_writer(ctx, writer);
        fz_drop_document(ctx, document);
        fz_drop_stream(ctx, stream);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx) ThrowCaught(ctx, "cannot write the XHTML page as PDF");
}

namespace reflow
{
namespace
{

// Positions are in points. Courier gives each character the same advance, so the width of a piece
// of text is its length times CharWidth, and the writers below place text by counting characters.
constexpr float Left = 72;
constexpr float Pitch = 12;
constexpr float CharWidth = 6; // Courier 10

const TextOptions Body{"Courier", 10, Color::Gray(0), 0, TextMode::Fill};

// Greedy wrapping into lines of at most width characters, the first one two
// less (it is indented).
std::vector<std::string> Wrap(const std::string& text, std::size_t width)
{
    // Begins with one empty line, so an empty text gives a single empty line and not an empty
    // list.
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // With a width of 30 the first line has room for 28: "The mill stood where the" has 24
        // characters, and "river" would make it 30, so it starts the next line. The width must be
        // at least 2, as the subtraction is unsigned. A word longer than the room gets a line to
        // itself and is not split.
        const std::size_t room = lines.size() == 1 ? width - 2 : width;
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > room)
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        start = end + 1;
    }
    return lines;
}

// Sets the lines from the baseline down, the first indented by two characters.
float SetParagraph(PdfBuilder& builder, const std::vector<std::string>& lines, float x, float baseline)
{
    // The indent of two characters uses up the room that Wrap left on the first line. The result
    // is the baseline one step below the last line, so three lines from 120 return 156.
    for (std::size_t i = 0; i < lines.size(); ++i, baseline += Pitch)
        builder.Text(x + (i == 0 ? 2 * CharWidth : 0), baseline, lines[i], Body);
    return baseline;
}

const char* const Prose =
    "The mill stood where the river bent twice before the town, and every spring the water rose over the "
    "lowest stones of its wall. The miller kept a mark of each flood on the door frame, with the year cut "
    "beside it, so that anybody who came for flour could read the history of the valley while waiting.";

} // namespace

// Sets a title over two columns and returns the title, a blank line and the prose in one piece.
// The left column has to be read to its end before the right one, although the drawing order
// alternates between them.
std::string WriteTwoColumnsWithTitle(const std::string& path)
{
    const std::string title = "Floods of the Valley";
    const std::vector<std::string> first = Wrap(Prose, 30);
    PdfBuilder builder;
    builder.AddPage().Text(200, 80, title, TextOptions{"Helvetica-Bold", 18, Color::Gray(0), 0, TextMode::Fill});
    // The first half of the lines in the left column, the rest on the same
    // rows in the right one: drawn row by row, as a careless producer would.
    const std::size_t half = (first.size() + 1) / 2;
    // With an odd number of lines the left column gets the extra one, so the last row may have no
    // right half. Only the first line is indented, since the right column carries on the same
    // paragraph.
    for (std::size_t row = 0; row < half; ++row) {
        const float baseline = 120 + Pitch * static_cast<float>(row);
        builder.Text(Left + (row == 0 ? 2 * CharWidth : 0), baseline, first[row], Body);
        // The right column starts at 72 + 186 + 36 = 294. The left one ends by 252, after 30
        // characters of 6 points, which leaves a gap of 42.
        if (half + row < first.size())
            builder.Text(Left + 31 * CharWidth + 36, baseline, first[half + row], Body);
    }
    builder.Save(path);
    return title + "\n\n" + Prose;
}

// The hyphen in "manip-" exists only because of the line break, so the returned text joins the two
// parts and leaves it out.
std::string WriteHyphenAtLineEnd(const std::string& path)
{
    PdfBuilder builder;
    builder.AddPage();
    SetParagraph(
        builder,
        {"The survey took a whole winter,", "because the careful manip-", "ulation of every sample was slow", "work."},
        Left, 120);
    builder.Save(path);
    return "The survey took a whole winter, because the careful manipulation of every sample was slow work.";
}

// The opposite case: the hyphen of "well-" at the line end belongs to the word and must survive
// the join. The same compound stands unbroken in the first line, which shows how it is spelt.
std::string WriteCompoundAtLineEnd(const std::string& path)
{
    PdfBuilder builder;
    builder.AddPage();
    SetParagraph(builder,
                 {"It was a well-known story in the", "valley, and the miller was well-",
                  "known to every child in town.", "Nobody doubted it."},
                 Left, 120);
    builder.Save(path);
    return "It was a well-known story in the valley, and the miller was well-known to every child in town. Nobody "
           "doubted it.";
}

std::string WriteParagraphOverPageBreak(const std::string& path)
{
    const std::vector<std::string> lines = Wrap(Prose, 40);
    const std::size_t half = lines.size() / 2;
    PdfBuilder builder;
    builder.AddPage();
    SetParagraph(builder, std::vector<std::string>(lines.begin(), lines.begin() + half), Left, 120);
    builder.AddPage();
    // These lines are placed directly and not through SetParagraph, whose indent would make the
    // second page look like a new paragraph. The returned text has no break between the pages.
    for (std::size_t i = half; i < lines.size(); ++i)
        builder.Text(Left, 120 + Pitch * static_cast<float>(i - half), lines[i], Body);
    builder.Save(path);
    return Prose;
}

// The same header and a page number stand on each of the three pages at fixed places, away from
// the body. Neither is in the returned text, which holds just the paragraphs, separated by blank
// lines.
std::string WriteRunningHeaderAndPageNumber(const std::string& path)
{
    const char* const paragraphs[] = {
        "The first page tells of the mill and of the miller who kept it for forty years without a holiday.",
        "The second page tells of the river, which rose every spring and took a little of the wall each time.",
        "The third page tells of the town, which grew up around the mill and then forgot why it was there."};
    PdfBuilder builder;
    std::string text;
    for (int page = 0; page < 3; ++page) {
        builder.AddPage().Text(Left, 40, "The Mill on the River", Body);
        SetParagraph(builder, Wrap(paragraphs[page], 40), Left, 120);
        builder.Text(300, 760, std::to_string(page + 1), Body);
        text += (page > 0 ? "\n\n" : "") + std::string(paragraphs[page]);
    }
    builder.Save(path);
    return text;
}

// The line is returned in logical order, as it is typed, although the page shows it from right to
// left, with the number and "PDF" inside it running the other way. It goes through XHTML because
// PdfBuilder writes single-byte codes in a Latin encoding.
std::string WriteArabicLine(const std::string& path)
{
    const std::string line = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "
                             "\u0641\u064A \u0639\u0627\u0645 2024 \u0645\u0639 PDF";
    WriteXhtmlAsPdf(path,
                    "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p dir=\"rtl\">" + line + "</p></body></html>");
    return line;
}

std::string WriteStyleChangeInsideWord(const std::string& path)
{
    PdfBuilder builder;
    // Five pieces are set end to end, so changes of font, size or baseline must not put spaces
    // into the text. "Water is H" is 10 characters, or 60 points. The 2 sits 3 points lower, as y
    // runs downwards, and at size 7 is 4.2 wide, which is why 4.2 is added to the positions after
    // it.
    builder.AddPage()
        .Text(Left, 120, "Water is H", Body)
        .Text(Left + 10 * CharWidth, 123, "2", TextOptions{"Courier", 7, Color::Gray(0), 0, TextMode::Fill})
        .Text(Left + 10 * CharWidth + 4.2f, 120, "O, and a", Body)
        .Text(Left + 18 * CharWidth + 4.2f, 120, " bold",
              TextOptions{"Courier-Bold", 10, Color::Gray(0), 0, TextMode::Fill})
        .Text(Left + 23 * CharWidth + 4.2f, 120, ", word.", Body);
    builder.Save(path);
    return "Water is H2O, and a bold, word.";
}

} // namespace reflow

} // namespace fixtures
