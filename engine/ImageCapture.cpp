// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/ImageCapture.h"

#include "base/JpegDecoding.h"
#include "base/JpegEncoding.h"
#include "engine/ClipTracking.h"
#include "engine/MuPdf.h"
#include "engine/PageDamage.h"
#include "engine/PicturePipeline.h"
#include "engine/PngEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <unordered_set>

namespace engine
{

namespace
{

struct CaptureState {
    ClipStack clips; // in whole units; the bottom entry is the area
    folvara::model::PageSink* sink;
    std::vector<PageImage>* images;
    PngEffort effort;
    PhotoFormat photos;
    std::int32_t tooLarge = 0; // pictures left out for declaring too many pixels
};

// Every callback catches what it raises: MuPDF disables a device whose
// callback fails, and C++ exceptions must not cross MuPDF's frames.
struct CaptureDevice {
    ClipTrackingDevice tracking;
    CaptureState* state;
};

CaptureState& StateOf(fz_device* dev)
{
    return *reinterpret_cast<CaptureDevice*>(dev)->state;
}

fz_irect CurrentClip(const CaptureState& state)
{
    return fz_irect_from_rect(state.clips.current());
}

// The box of a picture: its unit square on the page, rounded out to whole
// units and cut to the clipping in force (which lies within the area).
Rect PictureBox(const CaptureState& state, fz_matrix ctm)
{
    const fz_rect placed = fz_transform_rect(fz_unit_rect, ctm);
    const fz_irect clip = CurrentClip(state);
    Rect box{std::floor(placed.x0), std::floor(placed.y0), std::ceil(placed.x1), std::ceil(placed.y1)};
    box.x0 = std::max(box.x0, static_cast<float>(clip.x0));
    box.y0 = std::max(box.y0, static_cast<float>(clip.y0));
    box.x1 = std::max(box.x0, std::min(box.x1, static_cast<float>(clip.x1)));
    box.y1 = std::max(box.y0, std::min(box.y1, static_cast<float>(clip.y1)));
    return box;
}

// The quality the MOBI builder gives photographs in its KF8 part.
constexpr int PhotoQuality = 85;

// Line art and pictures of text hold few colours; a photograph or scan holds
// more than LineArtColours among the pixels of a grid of about
// ColourSampleSteps x ColourSampleSteps (the MOBI builder's measure).
constexpr std::size_t LineArtColours = 64;
constexpr int ColourSampleSteps = 141;

bool HasManyColours(fz_context* ctx, fz_pixmap* pixmap)
{
    const int width = fz_pixmap_width(ctx, pixmap), height = fz_pixmap_height(ctx, pixmap);
    const int n = fz_pixmap_components(ctx, pixmap);
    const std::ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    const int columnStep = std::max(1, width / ColourSampleSteps), rowStep = std::max(1, height / ColourSampleSteps);
    std::unordered_set<std::uint32_t> colours;
    for (int y = 0; y < height; y += rowStep)
        for (int x = 0; x < width; x += columnStep) {
            const unsigned char* p = samples + y * stride + static_cast<std::ptrdiff_t>(x) * n;
            colours.insert(n >= 3 ? (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2] : p[0]);
            if (colours.size() > LineArtColours)
                return true;
        }
    return false;
}

// What kind of picture an EPUB may keep as JPEG (JPEG cannot keep the
// transparency of a soft mask or colour key).
enum class PhotoKind {
    None,        // line art or transparent: PNG
    JpegStream,  // came as a JPEG or JPEG 2000 stream: a photograph or scan
    ManyColours, // came losslessly but holds many colours: the smaller of JPEG and PNG
};

// JPEG streams only, in PhotoFormat::JpegSources; pictures that came
// losslessly are then line art whatever their colours.
PhotoKind KindOf(fz_context* ctx, fz_image* image, fz_pixmap* pixels, PhotoFormat photos)
{
    if (photos == PhotoFormat::Png)
        return PhotoKind::None;
    if (image->mask || image->use_colorkey)
        return PhotoKind::None;
    fz_compressed_buffer* stream = fz_compressed_image_buffer(ctx, image);
    if (stream && (stream->params.type == FZ_IMAGE_JPEG || stream->params.type == FZ_IMAGE_JPX))
        return PhotoKind::JpegStream;
    if (photos == PhotoFormat::JpegSources)
        return PhotoKind::None;
    return HasManyColours(ctx, pixels) ? PhotoKind::ManyColours : PhotoKind::None;
}

// The picture's samples as a JPEG; false (with nothing made) for samples
// JPEG cannot hold as they are (an alpha channel, an odd colour space).
bool EncodePhotograph(fz_context* ctx, fz_pixmap* pixmap, std::vector<unsigned char>& jpeg, std::string* error)
{
    const int components = fz_pixmap_components(ctx, pixmap);
    if (fz_pixmap_alpha(ctx, pixmap) || (components != 1 && components != 3))
        return false;
    return folvara::base::EncodeJpeg(fz_pixmap_samples(ctx, pixmap), fz_pixmap_width(ctx, pixmap),
                                     fz_pixmap_height(ctx, pixmap), components, fz_pixmap_stride(ctx, pixmap),
                                     {.quality = PhotoQuality, .optimizeCoding = false}, jpeg, error);
}

constexpr float ScreenWidth = 1264;
constexpr float ScreenHeight = 1680;

// The factor (at most 1) that makes width x height fit inside the largest
// screen a reader has.
float ScreenFit(float width, float height)
{
    return std::min({1.0f, ScreenWidth / std::max(width, 1.0f), ScreenHeight / std::max(height, 1.0f)});
}

// The picture drawn upright at width x height over white, in grey when it is
// grey and else in RGB. Raises MuPDF errors.
fz_pixmap* NewDrawnPicture(fz_context* ctx, fz_image* image, int width, int height)
{
    fz_colorspace* space =
        image->colorspace && fz_colorspace_is_gray(ctx, image->colorspace) ? fz_device_gray(ctx) : fz_device_rgb(ctx);
    fz_pixmap* picture = fz_new_pixmap(ctx, space, width, height, nullptr, 0);
    fz_device* dev = nullptr;
    fz_var(dev);
    fz_try(ctx)
    {
        fz_clear_pixmap_with_value(ctx, picture, 255);
        dev = fz_new_draw_device(ctx, fz_identity, picture);
        fz_fill_image(ctx, dev, image, fz_scale(float(width), float(height)), 1, fz_default_color_params);
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) fz_drop_device(ctx, dev);
    fz_catch(ctx)
    {
        fz_drop_pixmap(ctx, picture);
        fz_rethrow(ctx);
    }
    return picture;
}

// The JPEG stream of an image that libjpeg can decode by itself: 8-bit grey
// or colour pixels as they are, with no mask, colour key, decode array,
// colour transform of the document's own or turn to apply (MuPDF handles
// those). Null for any other image.
fz_compressed_buffer* PlainJpegStream(fz_context* ctx, fz_image* image)
{
    fz_compressed_buffer* stream = fz_compressed_image_buffer(ctx, image);
    if (!stream || stream->params.type != FZ_IMAGE_JPEG || stream->params.u.jpeg.color_transform != -1 ||
        !stream->buffer)
        return nullptr;
    if (image->mask || image->use_colorkey || image->use_decode || image->imagemask || image->bpc != 8 ||
        image->orientation > 1 || !image->colorspace)
        return nullptr;
    const bool grey = image->n == 1 && fz_colorspace_is_gray(ctx, image->colorspace);
    const bool rgb = image->n == 3 && fz_colorspace_is_rgb(ctx, image->colorspace);
    return grey || rgb ? stream : nullptr;
}

// The stream's bytes as a JPEG a reader shows as it is (baseline JFIF, grey
// or colour, the picture's own size), for a picture that fits the screen:
// such a photograph is handed on without being decoded at all.
bool IsReadyJpeg(fz_context* ctx, fz_image* image, fz_compressed_buffer* stream)
{
    unsigned char* data = nullptr;
    const std::size_t size = fz_buffer_storage(ctx, stream->buffer, &data);
    folvara::base::JpegHeader header;
    return folvara::base::ReadJpegHeader(data, size, header) && header.jfif && !header.progressive &&
           header.width == image->w && header.height == image->h && header.components == image->n;
}

// A JPEG of sourceWidth x sourceHeight and components (1 or 3) decoded by
// libjpeg at the smallest of its scales that is still at least width x
// height, then drawn at exactly that size into picture. False when libjpeg
// cannot decode it, or with MuPDF's message in *error when it cannot be
// drawn. decoded holds the decoded samples meanwhile (a worker passes the
// same one for each picture, which saves its memory being mapped afresh).
// Uses only ctx, so any thread with a context of its own may call it.
bool DrawScaledJpeg(fz_context* ctx, const unsigned char* data, std::size_t size, int sourceWidth, int sourceHeight,
                    int components, int width, int height, folvara::base::DecodedJpeg& decoded, Pixmap& picture,
                    std::string* error)
{
    const int eighths = folvara::base::JpegScaleEighths(sourceWidth, sourceHeight, width, height);
    if (!folvara::base::DecodeJpegScaled(data, size, eighths, decoded, error) || decoded.components != components)
        return false;
    // The pixmap borrows the decoded samples, which outlive it.
    Pixmap borrowed(ctx);
    Image reduced(ctx);
    return Guarded(
        ctx,
        [&] {
            fz_colorspace* space = decoded.components == 1 ? fz_device_gray(ctx) : fz_device_rgb(ctx);
            borrowed.reset(fz_new_pixmap_with_data(ctx, space, decoded.width, decoded.height, nullptr, 0,
                                                   decoded.width * decoded.components, decoded.samples.data()));
            if (decoded.width == width && decoded.height == height) {
                picture.reset(fz_clone_pixmap(ctx, borrowed.get()));
                return;
            }
            reduced.reset(fz_new_image_from_pixmap(ctx, borrowed.get(), nullptr));
            picture.reset(NewDrawnPicture(ctx, reduced.get(), width, height));
        },
        error);
}

// What a picture pipeline's worker makes of a photograph larger than the
// screen that came as a plain JPEG: the screen's copy as JPEG. The job reads
// the stream's bytes, which the pipeline keeps alive for it.
PictureJob ScreenJpegJob(fz_context* ctx, fz_image* image, fz_compressed_buffer* stream, int width, int height)
{
    unsigned char* data = nullptr;
    const std::size_t size = fz_buffer_storage(ctx, stream->buffer, &data);
    const std::span<const unsigned char> source(data, size);
    return [source, sourceWidth = image->w, sourceHeight = image->h, components = int(image->n), width,
            height](fz_context* workerCtx, std::vector<unsigned char>& jpeg, std::string& error) {
        // The worker's decoded samples, kept from one picture to the next:
        // the workers end with the document.
        thread_local folvara::base::DecodedJpeg decoded;
        Pixmap pixels(workerCtx);
        if (!DrawScaledJpeg(workerCtx, source.data(), source.size(), sourceWidth, sourceHeight, components, width,
                            height, decoded, pixels, &error))
            return false;
        return EncodePhotograph(workerCtx, pixels.get(), jpeg, &error);
    };
}

// Hands the picture's bytes to the sink and lists it with its box; one the
// sink cannot keep is left out with a warning.
void Keep(fz_context* ctx, CaptureState& state, const std::vector<unsigned char>& bytes, fz_matrix ctm)
{
    std::string error;
    const std::int32_t number = state.sink->picture(bytes, &error);
    if (number == 0) {
        fz_warn(ctx, "%s", error.c_str());
        return;
    }
    state.images->push_back(PageImage{PictureBox(state, ctm), number});
}

void FillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float, fz_color_params) noexcept
{
    if (image->w == 0 || image->h == 0)
        return;
    // Pictures are decoded whole: one that declares more pixels than any
    // real one is left out before it takes the memory.
    if (std::int64_t{image->w} * image->h > kLargestPicturePixels) {
        fz_warn(ctx, "a picture of %d x %d pixels is too large to decode", image->w, image->h);
        ++StateOf(dev).tooLarge;
        return;
    }
    try {
        CaptureState& state = StateOf(dev);
        // A scan that came as a plain JPEG is made on the pipeline's workers
        // while the pages go on.
        const float shrink = ScreenFit(float(image->w), float(image->h));
        fz_compressed_buffer* jpegStream = state.photos == PhotoFormat::Png ? nullptr : PlainJpegStream(ctx, image);
        const int width = std::max(1, int(std::lround(image->w * shrink)));
        const int height = std::max(1, int(std::lround(image->h * shrink)));
        if (auto* pipeline = dynamic_cast<PicturePipeline*>(state.sink); pipeline && jpegStream && shrink < 1) {
            const std::int32_t number =
                pipeline->pictureLater(ScreenJpegJob(ctx, image, jpegStream, width, height), jpegStream->buffer);
            if (number != 0)
                state.images->push_back(PageImage{PictureBox(state, ctm), number});
            return;
        }
        // Without a pipeline a plain JPEG is decoded at the scale it is
        // stored at here; MuPDF tries what libjpeg cannot read alone (it
        // recovers more).
        Pixmap decoded(ctx);
        if (jpegStream && shrink < 1) {
            unsigned char* data = nullptr;
            const std::size_t size = fz_buffer_storage(ctx, jpegStream->buffer, &data);
            folvara::base::DecodedJpeg samples;
            if (!DrawScaledJpeg(ctx, data, size, image->w, image->h, image->n, width, height, samples, decoded,
                                nullptr))
                decoded.reset();
        }
        Pixmap converted(ctx);
        std::vector<unsigned char> readyJpeg; // a JPEG handed on as it came
        std::string error;
        const bool ready = Guarded(
            ctx,
            [&] {
                // The picture keeps its own pixels up to the reader's
                // screen, however small it is printed: a screenshot printed
                // at half its size still shows every pixel on a screen that
                // has them. A larger picture is drawn at exactly the
                // screen's size (a scaled decode makes 1272 x 1650 of a
                // 2544 x 3300 page, which the builder would scale once
                // more).
                if (shrink < 1) {
                    if (!decoded)
                        decoded.reset(NewDrawnPicture(ctx, image, width, height));
                    return;
                }
                if (jpegStream && IsReadyJpeg(ctx, image, jpegStream)) {
                    unsigned char* data = nullptr;
                    const std::size_t size = fz_buffer_storage(ctx, jpegStream->buffer, &data);
                    readyJpeg.assign(data, data + size);
                    return;
                }
                int width = 0;
                int height = 0;
                decoded.reset(fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, &width, &height));
                fz_colorspace* space = fz_pixmap_colorspace(ctx, decoded.get());
                if (!space || !(fz_colorspace_is_gray(ctx, space) || fz_colorspace_is_rgb(ctx, space)))
                    converted.reset(fz_convert_pixmap(ctx, decoded.get(), fz_device_rgb(ctx), nullptr, nullptr,
                                                      fz_default_color_params, 1));
            },
            &error);
        if (!ready) {
            fz_warn(ctx, "cannot capture a picture: %s", error.c_str());
            return;
        }
        if (!readyJpeg.empty()) {
            Keep(ctx, state, readyJpeg, ctm);
            return;
        }
        fz_pixmap* pixels = converted ? converted.get() : decoded.get();
        std::vector<unsigned char> png, jpeg;
        const PhotoKind kind = KindOf(ctx, image, pixels, state.photos);
        const bool photograph = kind != PhotoKind::None && EncodePhotograph(ctx, pixels, jpeg, nullptr);
        // A picture drawn losslessly may still be a pattern (a chart's
        // gradient, a comic's flat colours scaled down) that PNG holds in
        // fewer bytes than JPEG.
        if (!(photograph && kind == PhotoKind::JpegStream) && !EncodePng(ctx, pixels, state.effort, png, &error)) {
            fz_warn(ctx, "cannot capture a picture: %s", error.c_str());
            return;
        }
        const bool keepJpeg = photograph && (png.empty() || jpeg.size() < png.size());
        Keep(ctx, state, keepJpeg ? jpeg : png, ctm);
    } catch (...) {
        fz_warn(ctx, "cannot capture a picture: out of memory");
    }
}

// Raises MuPDF errors.
fz_device* NewCaptureDevice(fz_context* ctx, CaptureState* state)
{
    auto* dev = fz_new_derived_device(ctx, CaptureDevice);
    dev->tracking.base.fill_image = FillImage;
    TrackClips(&dev->tracking, &state->clips);
    dev->state = state;
    return &dev->tracking.base;
}

} // namespace

bool CaptureImages(fz_context* ctx, fz_display_list* list, fz_irect area, folvara::model::PageSink& sink,
                   PngEffort effort, std::vector<PageImage>& images, std::string* error, fz_cookie* cookie,
                   PhotoFormat photos, std::int32_t* tooLarge)
{
    CaptureState state{ClipStack(fz_rect_from_irect(area), true), &sink, &images, effort, photos};
    Device device(ctx);
    const bool done = Guarded(
        ctx,
        [&] {
            device.reset(NewCaptureDevice(ctx, &state));
            fz_run_display_list(ctx, list, device.get(), fz_identity, fz_rect_from_irect(area), cookie);
            fz_close_device(ctx, device.get());
        },
        error);
    std::sort(images.begin(), images.end(),
              [](const PageImage& a, const PageImage& b) { return ComesBefore(a.box, b.box); });
    if (tooLarge)
        *tooLarge = state.tooLarge;
    return done;
}

} // namespace engine
