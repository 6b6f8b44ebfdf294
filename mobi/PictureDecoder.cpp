// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/PictureDecoder.h"

#include "base/JpegDecoding.h"
#include "base/JpegError.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace folvara::mobi
{

using folvara::base::JpegError;
using folvara::base::quietJpegErrors;

namespace
{

// JPEG leaves a faint tint on grey pictures saved in colour.
constexpr int kGreyTolerance = 3;
// More distinct colours than this (among a sample) make a photograph.
constexpr std::size_t kLineArtColours = 64;

PictureFormat formatOf(std::string_view file)
{
    // A file shorter than the signature gives a shorter piece, which compares unequal, so an empty
    // or tiny file ends as Unknown.
    auto starts = [&](std::string_view magic) { return file.substr(0, magic.size()) == magic; };
    if (starts("\xFF\xD8\xFF"))
        return PictureFormat::Jpeg;
    if (starts("\x89PNG\r\n\x1A\n"))
        return PictureFormat::Png;
    if (starts("GIF87a") || starts("GIF89a"))
        return PictureFormat::Gif;
    if (starts("BM"))
        return PictureFormat::Bmp;
    return PictureFormat::Unknown;
}

// Progressive and other multi-scan JPEGs are decoded through a buffer of the
// whole picture's coefficients.
bool isProgressiveJpeg(std::string_view file)
{
    // Starts behind the two-byte start marker and hops from segment to segment until a frame
    // header or the first scan settles the matter. Bytes that do not start with 0xFF, or the end
    // of the file, count as not progressive.
    std::size_t i = 2;
    while (i + 4 <= file.size() && static_cast<unsigned char>(file[i]) == 0xFF) {
        const unsigned char marker = static_cast<unsigned char>(file[i + 1]);
        if (marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE)
            return true;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xDA)
            return false;
        const std::size_t length =
            (static_cast<unsigned char>(file[i + 2]) << 8) | static_cast<unsigned char>(file[i + 3]);
        // The stored length includes its own two bytes but not the marker's: a segment at 2 with
        // length 16 is followed by one at 20. Even a length of 0 moves on by 2, so the loop ends.
        i += 2 + length;
    }
    return false;
}

// The integer factor a picture is first reduced by (averaging k x k
// blocks) so that what remains is at most twice the target size.
int reductionFor(int width, int height, int targetWidth, int targetHeight)
{
    // The smaller quotient is taken so that neither side falls below the target: 5000x3000 for a
    // target of 1200x720 gives 4 and 4, leaving 1250x750 for the final resize. Both target sides
    // must be above zero.
    return std::max(1, std::min(width / targetWidth, height / targetHeight));
}

// Takes a picture's rows one at a time, averages blocks of k x k pixels and
// keeps only the result; samples the colours on the way.
class RowReducer
{
  public:
    // Output sizes round up, so a partial block at the right or bottom edge still gets a pixel:
    // 1001 columns at factor 2 become 501. The steps spread the colour sample over the picture; a
    // height of 2820 gives step 20 and 141 sampled rows.
    RowReducer(int width, int height, int channels, int factor)
        : width_(width), height_(height), channels_(channels), factor_(factor),
          outWidth_((width + factor - 1) / factor), outHeight_((height + factor - 1) / factor),
          sums_(std::size_t(outWidth_) * std::size_t(channels)), rowStep_(std::max(1, height / 141)),
          columnStep_(std::max(1, width / 141))
    {
        out_.data.resize(std::size_t(outWidth_) * std::size_t(outHeight_) * std::size_t(channels));
        out_.width = outWidth_;
        out_.height = outHeight_;
        out_.channels = channels;
    }

    // Must be called once for each of the `height` rows, from top to bottom, because the place
    // written to follows from the count of rows so far. The row holds `channels` bytes per pixel,
    // with alpha already removed.
    void addRow(const std::uint8_t* row)
    {
        // Once the set has passed the limit the answer can no longer change, so sampling stops and
        // the set stays small.
        if (y_ % rowStep_ == 0 && colours_.size() <= kLineArtColours)
            sample(row);
        const std::size_t c = std::size_t(channels_);
        if (factor_ == 1) {
            std::memcpy(&out_.data[std::size_t(y_) * std::size_t(width_) * c], row, std::size_t(width_) * c);
        } else {
            for (int x = 0; x < width_; ++x)
                for (std::size_t k = 0; k < c; ++k)
                    sums_[std::size_t(x / factor_) * c + k] += row[std::size_t(x) * c + k];
            // A block row is written at its last line or at the picture's last line. With 10 rows
            // and factor 4 that is after rows 3, 7 and 9, the last block having only 2 rows.
            if ((y_ + 1) % factor_ == 0 || y_ + 1 == height_)
                emit();
        }
        // Raised only after emit(), which reads y_ as the index of the row just added.
        ++y_;
    }

    int rows() const { return y_; }
    // Final only when all rows are in, since later rows may still add colours.
    bool lineArt() const { return colours_.size() <= kLineArtColours; }
    Pixels take() { return std::move(out_); }

  private:
    void sample(const std::uint8_t* row)
    {
        for (int x = 0; x < width_; x += columnStep_) {
            const std::uint8_t* p = row + std::size_t(x) * std::size_t(channels_);
            // Three channels are packed into one number, so equal colours share one key; a grey
            // picture counts its grey levels.
            colours_.insert(channels_ == 1 ? p[0] : (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]);
        }
    }

    void emit()
    {
        // The divisor is the number of pixels really summed, so edge blocks are not darkened. For
        // 10 rows at factor 4 the last call has y_ = 9, giving 9 % 4 + 1 = 2 rows.
        const int rowsIn = y_ % factor_ + 1;
        const int outY = y_ / factor_;
        const std::size_t c = std::size_t(channels_);
        std::uint8_t* target = &out_.data[std::size_t(outY) * std::size_t(outWidth_) * c];
        for (int x = 0; x < outWidth_; ++x) {
            const int columns = std::min(factor_, width_ - x * factor_);
            const std::uint32_t count = std::uint32_t(columns * rowsIn);
            for (std::size_t k = 0; k < c; ++k) {
                std::uint32_t& sum = sums_[std::size_t(x) * c + k];
                // Half the count is added to round to nearest: a sum of 11 over 4 pixels gives 13
                // / 4 = 3. The sum is then cleared, because the next block row adds into the same
                // place.
                target[std::size_t(x) * c + k] = static_cast<std::uint8_t>((sum + count / 2) / count);
                sum = 0;
            }
        }
    }

    // Declaration order matters: `sums_` is sized from `outWidth_`, so the sizes must be
    // initialised before it.
    int width_, height_, channels_, factor_, outWidth_, outHeight_;
    std::vector<std::uint32_t> sums_;
    int rowStep_, columnStep_;
    int y_ = 0;
    Pixels out_;
    std::unordered_set<std::uint32_t> colours_;
};

// Lays RGBA on white, in place, leaving RGB.
void flattenAlpha(std::uint8_t* row, int width)
{
    // Working left to right makes this possible in one buffer, since the write place 3x + c never
    // passes the read place 4x + c. Colour 100 at alpha 128 gives (12800 + 32385 + 127) / 255 =
    // 177, and alpha 0 gives pure white.
    for (int x = 0; x < width; ++x) {
        const unsigned alpha = row[4 * x + 3];
        for (int c = 0; c < 3; ++c)
            row[3 * x + c] = static_cast<std::uint8_t>((row[4 * x + c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
}

// The finished reduction, resized to the exact target and made grey when
// nothing in it has colour.
DecodedPicture finish(RowReducer& reducer, int targetWidth, int targetHeight)
{
    // Line art is judged on the colours sampled before averaging and resizing, as blending at
    // edges would add shades that the picture does not have.
    DecodedPicture picture;
    picture.lineArt = reducer.lineArt();
    picture.pixels = reducer.take();
    if (picture.pixels.width != targetWidth || picture.pixels.height != targetHeight)
        picture.pixels = resizePixels(picture.pixels, targetWidth, targetHeight);
    Pixels& pixels = picture.pixels;
    if (pixels.channels == 3) {
        const std::size_t count = std::size_t(pixels.width) * std::size_t(pixels.height);
        const std::uint8_t* p = pixels.data.data();
        // One coloured pixel ends the search and keeps all three channels. All pairs are compared
        // because 100, 103, 106 has neighbours within 3 but ends 6 apart.
        bool grey = true;
        for (std::size_t i = 0; i < count && grey; ++i, p += 3)
            grey = std::abs(p[0] - p[1]) <= kGreyTolerance && std::abs(p[1] - p[2]) <= kGreyTolerance &&
                   std::abs(p[0] - p[2]) <= kGreyTolerance;
        if (grey) {
            // The weights add up to 256, so white stays 255 after the shift. Writing at i while
            // reading from 3i never overwrites a pixel still to be read.
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* q = &pixels.data[3 * i];
                pixels.data[i] = static_cast<std::uint8_t>((77 * q[0] + 150 * q[1] + 29 * q[2] + 128) >> 8);
            }
            pixels.data.resize(count);
            pixels.data.shrink_to_fit();
            pixels.channels = 1;
        }
    }
    return picture;
}

std::optional<DecodedPicture> decodeJpeg(std::string_view file, int maxWidth, int maxHeight, std::string& reason)
{
    jpeg_decompress_struct info{};
    JpegError error;
    // The error handler has to be in place before the decompressor is created, as creating it can
    // already fail.
    info.err = quietJpegErrors(error);
    // Everything that lives across the jump is owned here, made before it.
    auto state = std::make_unique<std::optional<RowReducer>>();
    auto row = std::make_unique<std::vector<std::uint8_t>>();
    // A libjpeg error comes back here from any later call. The two pointers are not changed after
    // this point, so they are still valid and free their contents on return; the zeroed `info` can
    // be destroyed even if it was never fully created.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        reason = std::string("cannot decode the picture (") + error.message + ")";
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    const auto [targetWidth, targetHeight] =
        fitInside(int(info.image_width), int(info.image_height), maxWidth, maxHeight);
    // The smallest of libjpeg's eighths that is still at least the target.
    const unsigned eighths = static_cast<unsigned>(
        folvara::base::JpegScaleEighths(int(info.image_width), int(info.image_height), targetWidth, targetHeight));
    // The scale has to be set between reading the header, which fills in defaults, and starting
    // the decompression. At 3 eighths, a width of 4000 comes out as 1500, and the full-size
    // picture is never held.
    info.scale_num = eighths;
    info.scale_denom = 8;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but not into RGB, so both four-ink kinds are requested as CMYK
    // and converted row by row below.
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    // These are the sizes after scaling, known only once decompression has started; the reducer
    // works from them and not from the header's sizes.
    const int width = int(info.output_width), height = int(info.output_height);
    const int channels = info.output_components == 1 ? 1 : 3;
    state->emplace(width, height, channels, reductionFor(width, height, targetWidth, targetHeight));
    // Room for the components libjpeg delivers, 4 for CMYK, although the reducer is then given
    // only 3.
    row->resize(std::size_t(width) * std::size_t(info.output_components));
    // Adobe's CMYK JPEGs store the inks inverted.
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row->data()};
        jpeg_read_scanlines(&info, rows, 1);
        if (cmyk) {
            std::uint8_t* p = row->data();
            for (int x = 0; x < width; ++x) {
                // Both forms are brought to "255 means no ink", after which each colour is ink
                // times black: 200 and 128 give (25600 + 127) / 255 = 100. The RGB result
                // overwrites the row from the left, never reaching bytes still unread.
                const unsigned k = inverted ? p[4 * x + 3] : 255u - p[4 * x + 3];
                for (int c = 0; c < 3; ++c) {
                    const unsigned ink = inverted ? p[4 * x + c] : 255u - p[4 * x + c];
                    p[3 * x + c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
                }
            }
        }
        (*state)->addRow(row->data());
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // libjpeg treats an early end of data as a warning and fills in the rest, so decoding gets
    // this far and the flag must be checked separately.
    if (error.cutShort) {
        reason = "cannot decode the picture (the file ends before the picture does)";
        return std::nullopt;
    }
    return finish(**state, targetWidth, targetHeight);
}

// Serves libpng both as the data source and as the place for an error message, so it must outlive
// the read struct. The message is a plain array because the error path leaves by a long jump.
struct PngSource {
    std::string_view file;
    std::size_t offset = 8; // the signature is checked already
    char message[200] = {};
};

void readPng(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Subtracting keeps the check free of overflow: the offset starts at 8, within a file whose
    // signature matched, and never passes the end. png_error does not return, so the copy below
    // runs only with enough data.
    if (source->file.size() - source->offset < length)
        png_error(png, "the file ends before the picture does");
    std::memcpy(out, source->file.data() + source->offset, length);
    source->offset += length;
}

// libpng requires that an error handler never return. The text is copied first, cut to 199
// characters if longer, since it may live in memory that the jump abandons.
void onPngError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

std::optional<DecodedPicture> decodePng(std::string_view file, int maxWidth, int maxHeight, std::string& reason)
{
    PngSource source{file};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onPngError, [](png_structp, png_const_charp) {});
    if (!png) {
        reason = "cannot decode the picture (out of memory)";
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    auto state = std::make_unique<std::optional<RowReducer>>();
    auto buffer = std::make_unique<std::vector<std::uint8_t>>();
    auto rows = std::make_unique<std::vector<png_bytep>>();
    // A failed info struct and a later libpng error share this cleanup. The jump target is set
    // before any reading, and the three holders above it are not reassigned afterwards, so their
    // contents are freed on return. An empty message is reported as lack of memory.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        reason =
            std::string("cannot decode the picture (") + (source.message[0] ? source.message : "out of memory") + ")";
        return std::nullopt;
    }
    png_set_read_fn(png, &source, readPng);
    // Tells libpng that the signature is already consumed; it must agree with the starting offset
    // of 8 in PngSource.
    png_set_sig_bytes(png, 8);
    // Lifts libpng's own limits on each side; inspectPicture has already bounded the number of
    // pixels.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    const int width = int(png_get_image_width(png, info));
    const int height = int(png_get_image_height(png, info));
    const int colourType = png_get_color_type(png, info);
    // Palettes become RGB, small grey depths become 8 bits and a transparent colour becomes an
    // alpha channel; with 16-bit samples cut to 8, each channel is then one byte.
    png_set_expand(png);
    png_set_strip_16(png);
    // Grey with any transparency is widened to RGBA, so rows have 1, 3 or 4 channels and never 2,
    // and flattenAlpha can count on 4.
    if ((colourType & PNG_COLOR_MASK_COLOR) || (colourType & PNG_COLOR_MASK_ALPHA) ||
        png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_gray_to_rgb(png);
    // Has to come before png_read_update_info; the channel count and row size read after that call
    // describe the converted rows, not those in the file.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    const auto [targetWidth, targetHeight] = fitInside(width, height, maxWidth, maxHeight);
    state->emplace(width, height, channels == 1 ? 1 : 3, reductionFor(width, height, targetWidth, targetHeight));
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (passes > 1) {
        // Interlaced rows arrive in seven passes: the whole image is needed.
        buffer->resize(rowBytes * std::size_t(height));
        rows->resize(std::size_t(height));
        for (int y = 0; y < height; ++y)
            (*rows)[std::size_t(y)] = buffer->data() + rowBytes * std::size_t(y);
        png_read_image(png, rows->data());
    } else {
        // Without interlacing a single row is enough and is reused for every line, so memory does
        // not grow with the height.
        buffer->resize(rowBytes);
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = passes > 1 ? buffer->data() + rowBytes * std::size_t(y) : buffer->data();
        if (passes == 1)
            png_read_row(png, row, nullptr);
        if (channels == 4)
            flattenAlpha(row, width);
        (*state)->addRow(row);
    }
    // Reading stops after the last row; chunks behind the pixel data are not looked at.
    png_destroy_read_struct(&png, &info, nullptr);
    return finish(**state, targetWidth, targetHeight);
}

// Takes GIF and BMP, of a GIF only the first frame. Four channels are requested whatever the file
// holds, so each row can go through flattenAlpha in place.
std::optional<DecodedPicture> decodeWithStb(std::string_view file, int maxWidth, int maxHeight, std::string& reason)
{
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()),
                                                                         static_cast<int>(file.size()), &width, &height,
                                                                         &channels, 4),
                                                   stbi_image_free);
    if (!rgba) {
        reason = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    const auto [targetWidth, targetHeight] = fitInside(width, height, maxWidth, maxHeight);
    RowReducer reducer(width, height, 3, reductionFor(width, height, targetWidth, targetHeight));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = rgba.get() + std::size_t(y) * std::size_t(width) * 4;
        flattenAlpha(row, width);
        reducer.addRow(row);
    }
    // The full-size picture is released before finish() allocates the resized one, which keeps the
    // two from being held together.
    rgba.reset();
    return finish(reducer, targetWidth, targetHeight);
}

} // namespace

// Reads only the headers, so a picture can be refused before memory is spent on its pixels. On
// failure `reason` holds the cause.
std::optional<PictureInfo> inspectPicture(std::string_view file, std::string& reason)
{
    PictureInfo info;
    info.format = formatOf(file);
    if (info.format == PictureFormat::Unknown) {
        reason = "not a PNG, JPEG, GIF or BMP picture";
        return std::nullopt;
    }
    int channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), static_cast<int>(file.size()),
                               &info.width, &info.height, &channels)) {
        reason = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    // Refusing zero sizes here also protects the divisions by width and height in the later steps.
    if (info.width <= 0 || info.height <= 0 || long(info.width) * long(info.height) > kMaxPicturePixels) {
        reason =
            "the picture is too large (" + std::to_string(info.width) + "x" + std::to_string(info.height) + " pixels)";
        return std::nullopt;
    }
    // Marks pictures that cannot be decoded row by row. In a PNG, byte 28 is the interlace method:
    // 8 signature bytes, 8 of chunk header, 8 for the size, then four single-byte fields before
    // it.
    if (info.format == PictureFormat::Jpeg)
        info.wholeImage = isProgressiveJpeg(file);
    else if (info.format == PictureFormat::Png)
        info.wholeImage = file.size() > 28 && file[28] != 0;
    return info;
}

// Never enlarges. The tighter side sets the scale: 4000x2000 into 1000x1000 gives 0.25 and
// 1000x500. The lower clamp matters for thin pictures: 10000x2 into the same box would come out 0
// high and is given 1.
std::pair<int, int> fitInside(int width, int height, int maxWidth, int maxHeight)
{
    if (width <= maxWidth && height <= maxHeight)
        return {width, height};
    const double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
    return {std::clamp(static_cast<int>(width * scale), 1, maxWidth),
            std::clamp(static_cast<int>(height * scale), 1, maxHeight)};
}

// An estimate made from the header alone. A target of 1000x500 counts 24 bytes per pixel,
// 12,000,000 in all; a progressive JPEG of 4000x2000 adds 6 bytes per source pixel, another
// 48,000,000. Sequential JPEGs and PNGs without interlacing add nothing for the source, as they
// are read by rows.
std::size_t pictureMemory(const PictureInfo& info, int maxWidth, int maxHeight)
{
    const std::size_t width = std::size_t(info.width), height = std::size_t(info.height);
    const auto [targetWidth, targetHeight] = fitInside(info.width, info.height, maxWidth, maxHeight);
    const std::size_t target = std::size_t(targetWidth) * std::size_t(targetHeight);
    // The reduced picture (at most twice the target each way), its resized
    // copy, a smaller copy and the encoder's coefficient buffer.
    std::size_t bytes = 4 * target * 3 + target * 3 * 4;
    switch (info.format) {
    case PictureFormat::Jpeg:
        if (info.wholeImage)
            bytes += width * height * 3 * 2; // 16-bit coefficients of every component
        break;
    case PictureFormat::Png:
        if (info.wholeImage)
            bytes += width * height * 4;
        break;
    case PictureFormat::Gif:
        bytes += width * height * 9; // the frame, its background and its history
        break;
    case PictureFormat::Bmp:
    case PictureFormat::Unknown:
        bytes += width * height * 4;
        break;
    }
    return bytes;
}

// Inspection comes first so that the decoders see only known formats with checked sizes. Unknown
// has been refused by then, which leaves GIF and BMP for the default case.
std::optional<DecodedPicture> decodePicture(std::string_view file, int maxWidth, int maxHeight, std::string& reason)
{
    const std::optional<PictureInfo> info = inspectPicture(file, reason);
    if (!info)
        return std::nullopt;
    switch (info->format) {
    case PictureFormat::Jpeg:
        return decodeJpeg(file, maxWidth, maxHeight, reason);
    case PictureFormat::Png:
        return decodePng(file, maxWidth, maxHeight, reason);
    default:
        return decodeWithStb(file, maxWidth, maxHeight, reason);
    }
}

namespace
{

// Each 2 x 2 block of source averaged into one pixel (an odd last row or
// column is left out).
Pixels halved(const Pixels& source)
{
    Pixels out;
    out.width = source.width / 2;
    out.height = source.height / 2;
    out.channels = source.channels;
    const std::size_t channels = std::size_t(source.channels);
    const std::size_t stride = std::size_t(source.width) * channels;
    out.data.resize(std::size_t(out.width) * std::size_t(out.height) * channels);
    std::uint8_t* to = out.data.data();
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* top = source.data.data() + std::size_t(2 * y) * stride;
        const std::uint8_t* bottom = top + stride;
        // Both pointers move two source pixels for each one written. The values 10, 11, 12 and 12
        // give (45 + 2) / 4 = 11.
        for (int x = 0; x < out.width; ++x, top += 2 * channels, bottom += 2 * channels)
            for (std::size_t c = 0; c < channels; ++c)
                *to++ = static_cast<std::uint8_t>(
                    (unsigned(top[c]) + top[c + channels] + bottom[c] + bottom[c + channels] + 2) / 4);
    }
    return out;
}

} // namespace

Pixels resizePixels(const Pixels& source, int width, int height)
{
    // Halving by averaging first is an area filter, as good as the general
    // one for shrinking and many times cheaper: the general filter then only
    // covers the last step, from less than twice the size.
    if (source.width >= 2 * width && source.height >= 2 * height && width > 0 && height > 0) {
        // Going from 4800 to 1000 wide, the halves are 2400 and 1200; 1200 is less than twice the
        // target, so the loop stops. The call below then skips this branch and goes no deeper.
        // Both sides must be at least double, so a picture shrunk on one side only goes straight
        // to the general filter.
        Pixels half = halved(source);
        while (half.width >= 2 * width && half.height >= 2 * height)
            half = halved(half);
        return resizePixels(half, width, height);
    }
    if (source.width == width && source.height == height)
        return source;
    Pixels out;
    out.width = width;
    out.height = height;
    out.channels = source.channels;
    out.data.resize(std::size_t(width) * std::size_t(height) * std::size_t(source.channels));
    // A stride of 0 tells the library that rows follow each other without padding, as they do in
    // Pixels throughout this code.
    stbir_resize_uint8(source.data.data(), source.width, source.height, 0, out.data.data(), width, height, 0,
                       source.channels);
    return out;
}

} // namespace folvara::mobi
