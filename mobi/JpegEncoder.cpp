// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/JpegEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace folvara::mobi
{

namespace
{

// Encodes pixels as a JPEG, either once or repeatedly until the file keeps within a byte limit.
// The search anchors a SizeModel at its latest encode, asks it for the quality that should meet a
// target and, where that falls below kLowestJpegQuality, for a smaller pixel count instead. Each
// miss corrects the model and lowers the target. The last trial is returned with the file, so a
// caller can start a related fit from it.
constexpr int kSmallestSide = 16;

// libjpeg's scaling of its quantisation tables, in percent, for a quality.
double tableScale(int quality)
{
    // Quality 25 gives 200, 50 gives 100 and 85 gives 30. The model divides by this and takes
    // logarithms, so qualities must lie from 1 to 99.
    return quality < 50 ? 5000.0 / quality : 200.0 - 2.0 * quality;
}

// The highest quality whose tables are at least `scale` percent.
int qualityForScale(double scale)
{
    const double quality = scale <= 100.0 ? (200.0 - scale) / 2.0 : 5000.0 / scale;
    // Rounds down, towards coarser tables and a smaller file: 400 percent gives 12.5 and so 12.
    return static_cast<int>(std::floor(quality));
}

// File size modelled as bytes ~ pixels^pixelExponent * tableScale^-qualityExponent,
// anchored at the latest encode; the exponents are learnt from encodes
// that differ in one of the two only.
struct SizeModel {
    JpegTrial anchor;
    double qualityExponent = 0.95;
    double pixelExponent = 1.0;

    double predict(int quality, std::size_t pixels) const
    {
        return double(anchor.bytes) * std::pow(double(pixels) / double(anchor.pixelCount), pixelExponent) *
               std::pow(tableScale(quality) / tableScale(anchor.quality), -qualityExponent);
    }

    // Solves predict() for the quality. If the anchor at quality 85 is twice the wanted size for
    // the same pixels, 30 * 2^(1/0.95) is about 62.2, which gives quality 68. The result is not
    // limited here; the caller does that.
    int qualityFor(double bytes, std::size_t pixels) const
    {
        const double atAnchorQuality =
            double(anchor.bytes) * std::pow(double(pixels) / double(anchor.pixelCount), pixelExponent);
        return qualityForScale(tableScale(anchor.quality) * std::pow(atAnchorQuality / bytes, 1.0 / qualityExponent));
    }

    double pixelsFor(double bytes, int quality) const
    {
        const double atAnchorPixels =
            double(anchor.bytes) * std::pow(tableScale(quality) / tableScale(anchor.quality), -qualityExponent);
        return double(anchor.pixelCount) * std::pow(bytes / atAnchorPixels, 1.0 / pixelExponent);
    }

    void learn(const JpegTrial& trial)
    {
        const double sizeRatio = std::log(double(trial.bytes) / double(anchor.bytes));
        // If both quality and pixels changed, their effects cannot be told apart, so just the
        // anchor moves. The clamps keep one odd pair from skewing later guesses.
        if (trial.pixelCount == anchor.pixelCount && trial.quality != anchor.quality)
            qualityExponent =
                std::clamp(-sizeRatio / std::log(tableScale(trial.quality) / tableScale(anchor.quality)), 0.2, 2.0);
        else if (trial.quality == anchor.quality && trial.pixelCount != anchor.pixelCount)
            pixelExponent =
                std::clamp(sizeRatio / std::log(double(trial.pixelCount) / double(anchor.pixelCount)), 0.3, 1.5);
        anchor = trial;
    }
};

} // namespace

bool encodeJpeg(const Pixels& pixels, const JpegSettings& settings, Bytes& out)
{
    return folvara::base::EncodeJpeg(pixels.data.data(), pixels.width, pixels.height, pixels.channels,
                                     static_cast<std::ptrdiff_t>(pixels.width) * pixels.channels, settings, out);
}

std::optional<FittedJpeg> encodeJpegToFit(const Pixels& pixels, JpegSettings settings, std::size_t limit,
                                          std::optional<JpegTrial> hint, std::string& reason)
{
    const std::size_t fullCount = std::size_t(pixels.width) * std::size_t(pixels.height);
    const int best = settings.quality;
    std::optional<SizeModel> model;
    // The model divides by both values, so a hint with a zero in either is ignored.
    if (hint && hint->bytes > 0 && hint->pixelCount > 0)
        model = SizeModel{*hint};
    FittedJpeg result;
    Pixels smaller;
    int width = pixels.width, height = pixels.height;
    // For a limit of 100000 bytes the targets run 93000, 85000, 77000 and on down to 60000 from
    // the sixth encode. Without a model, the first encode uses full size and best quality.
    for (;;) {
        // Aim a little lower with every miss: the model is rough.
        const double target = double(limit) * std::max(0.6, 0.93 - 0.08 * result.encodes);
        int quality = best;
        std::size_t count = fullCount;
        if (model && model->predict(best, fullCount) > target) {
            quality = std::min(best, model->qualityFor(target, fullCount));
            if (quality < kLowestJpegQuality) {
                quality = kLowestJpegQuality;
                count = static_cast<std::size_t>(std::max(1.0, model->pixelsFor(target, quality)));
            }
        }
        // Without this an unchanged plan would meet the check below and give up too soon.
        if (result.encodes > 0 && quality == result.last.quality && count >= result.last.pixelCount)
            count = result.last.pixelCount * 4 / 5; // the model expects no change: force one
        int newWidth = pixels.width, newHeight = pixels.height;
        if (count < fullCount) {
            const double scale = std::sqrt(double(count) / double(fullCount));
            newWidth = std::max(1, static_cast<int>(pixels.width * scale));
            newHeight = std::max(1, static_cast<int>(pixels.height * scale));
            // A picture of 1000 by 20 stops at 800 by 16. One already narrower than 16 would be
            // scaled up, which the std::min calls below undo.
            if (std::min(newWidth, newHeight) < kSmallestSide) {
                const double least = double(kSmallestSide) / std::min(pixels.width, pixels.height);
                newWidth = std::max(1, static_cast<int>(std::lround(pixels.width * least)));
                newHeight = std::max(1, static_cast<int>(std::lround(pixels.height * least)));
            }
            newWidth = std::min(newWidth, pixels.width);
            newHeight = std::min(newHeight, pixels.height);
        }
        // Same quality and dimensions as the last miss: nothing smaller is left to try.
        if (result.encodes > 0 && quality == result.last.quality && newWidth == width && newHeight == height) {
            reason = "the picture does not fit in a record of " + std::to_string(limit) + " bytes";
            return std::nullopt;
        }
        if (newWidth != width || newHeight != height) {
            // Reductions start from the full picture, so repeated ones do not add up their blur.
            if (newWidth == pixels.width && newHeight == pixels.height)
                smaller = Pixels();
            else
                smaller = resizePixels(pixels, newWidth, newHeight);
            width = newWidth;
            height = newHeight;
        }
        const Pixels& source = width == pixels.width && height == pixels.height ? pixels : smaller;
        settings.quality = quality;
        if (!encodeJpeg(source, settings, result.data)) {
            reason = "cannot encode the picture as JPEG";
            return std::nullopt;
        }
        ++result.encodes;
        const JpegTrial trial{quality, std::size_t(width) * std::size_t(height), result.data.size()};
        result.last = trial;
        if (result.data.size() <= limit) {
            result.width = width;
            result.height = height;
            return result;
        }
        if (model)
            model->learn(trial);
        else
            model = SizeModel{trial};
    }
}

} // namespace folvara::mobi
