#include "mobi/ImageConverter.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>
#include <unordered_set>
#include <vector>

namespace folvara::mobi
{

namespace
{

constexpr long kMaxPixels = 64L * 1024 * 1024;
constexpr int kLowestQuality = 40;

enum class Format { Unknown, Jpeg, Png, Gif, Bmp };

Format formatOf(std::string_view file)
{
    auto starts = [&](std::string_view magic) { return file.substr(0, magic.size()) == magic; };
    if (starts("\xFF\xD8\xFF"))
        return Format::Jpeg;
    if (starts("\x89PNG\r\n\x1A\n"))
        return Format::Png;
    if (starts("GIF87a") || starts("GIF89a"))
        return Format::Gif;
    if (starts("BM"))
        return Format::Bmp;
    return Format::Unknown;
}

// A JPEG that MOBI 6 readers show as it is: a JFIF header and a baseline frame.
bool isBaselineJfif(std::string_view file)
{
    bool jfif = false;
    std::size_t i = 2;
    while (i + 4 <= file.size()) {
        if (static_cast<unsigned char>(file[i]) != 0xFF)
            return false;
        const unsigned char marker = static_cast<unsigned char>(file[i + 1]);
        const std::size_t length =
            (static_cast<unsigned char>(file[i + 2]) << 8) | static_cast<unsigned char>(file[i + 3]);
        if (marker == 0xE0 && file.substr(i + 4, 5) == std::string_view("JFIF\0", 5))
            jfif = true;
        if (marker == 0xC0)
            return jfif;
        if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return false; // progressive, lossless or arithmetic-coded
        i += 2 + length;
    }
    return false;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void onJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Encodes 8-bit pixels (3 channels, or 1 for grey) as a baseline JFIF JPEG.
bool encodeJpeg(const std::uint8_t* pixels, int width, int height, int channels, int quality, bool fullChroma,
                Bytes& out)
{
    jpeg_compress_struct info{};
    JpegError error{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = channels;
    info.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    if (channels == 3 && fullChroma)
        for (int c = 0; c < 3; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(pixels + std::size_t(info.next_scanline) * std::size_t(width) * std::size_t(channels));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

struct Picture {
    std::vector<std::uint8_t> pixels; // RGB, or grey when channels is 1
    int width = 0;
    int height = 0;
    int channels = 3;
    bool lineArt = false;
};

// Lays transparency on white and decides how the picture should be stored.
Picture prepare(const std::uint8_t* rgba, int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    std::vector<std::uint8_t> rgb(count * 3);
    bool grey = true;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned alpha = rgba[4 * i + 3];
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] = static_cast<std::uint8_t>((rgba[4 * i + c] * alpha + 255 * (255 - alpha) + 127) / 255);
        grey = grey && rgb[3 * i] == rgb[3 * i + 1] && rgb[3 * i + 1] == rgb[3 * i + 2];
    }

    // Few distinct colours mean drawings, diagrams or text: sharp edges that
    // chroma subsampling and low quality would smear.
    std::unordered_set<std::uint32_t> colours;
    const std::size_t stride = std::max<std::size_t>(1, count / 20000);
    for (std::size_t i = 0; i < count && colours.size() <= 64; i += stride)
        colours.insert((std::uint32_t(rgb[3 * i]) << 16) | (std::uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2]);
    picture.lineArt = colours.size() <= 64;

    if (grey) {
        picture.channels = 1;
        picture.pixels.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            picture.pixels[i] = rgb[3 * i];
    } else {
        picture.pixels = std::move(rgb);
    }
    return picture;
}

Picture scaled(const Picture& source, double factor)
{
    Picture picture;
    picture.width = std::max(1, static_cast<int>(source.width * factor));
    picture.height = std::max(1, static_cast<int>(source.height * factor));
    picture.channels = source.channels;
    picture.lineArt = source.lineArt;
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height) * std::size_t(picture.channels));
    stbir_resize_uint8(source.pixels.data(), source.width, source.height, 0, picture.pixels.data(), picture.width,
                       picture.height, 0, picture.channels);
    return picture;
}

} // namespace

std::optional<ConvertedImage> convertImage(std::string_view file, std::string& reason, std::size_t limit)
{
    const Format format = formatOf(file);
    if (format == Format::Unknown) {
        reason = "not a PNG, JPEG, GIF or BMP picture";
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(file.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
        reason = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || long(width) * long(height) > kMaxPixels) {
        reason = "the picture is too large (" + std::to_string(width) + "x" + std::to_string(height) + " pixels)";
        return std::nullopt;
    }
    if (file.size() <= limit && ((format == Format::Jpeg && isBaselineJfif(file)) || format == Format::Gif)) {
        // Decode anyway so that a broken file is noticed here and not on the reader.
        std::unique_ptr<stbi_uc, void (*)(void*)> check(
            stbi_load_from_memory(bytes, length, &width, &height, &channels, 4), stbi_image_free);
        if (!check) {
            reason = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
            return std::nullopt;
        }
        return ConvertedImage{Bytes(file.begin(), file.end()), width, height};
    }

    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load_from_memory(bytes, length, &width, &height, &channels, 4),
                                                   stbi_image_free);
    if (!rgba) {
        reason = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    Picture picture = prepare(rgba.get(), width, height);
    rgba.reset();

    const int firstQuality = picture.lineArt ? 92 : 85;
    ConvertedImage result;
    for (;;) {
        for (int quality = firstQuality; quality >= kLowestQuality; quality -= 10) {
            if (!encodeJpeg(picture.pixels.data(), picture.width, picture.height, picture.channels, quality,
                            picture.lineArt, result.data)) {
                reason = "cannot encode the picture as JPEG";
                return std::nullopt;
            }
            if (result.data.size() <= limit) {
                result.width = picture.width;
                result.height = picture.height;
                return result;
            }
        }
        if (picture.width <= 16 || picture.height <= 16) {
            reason = "the picture does not fit in a record of " + std::to_string(limit) + " bytes";
            return std::nullopt;
        }
        picture = scaled(picture, 0.75);
    }
}

} // namespace folvara::mobi
