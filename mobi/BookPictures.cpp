// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/BookPictures.h"

#include "mobi/Kf8Thumbnail.h"
#include "mobi/PictureBudget.h"
#include "mobi/ReadPackage.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace folvara::mobi
{

namespace
{

// Converts the pictures on all cores, within one memory budget.
std::vector<std::optional<PictureCopies>> convertPictures(const OpfPackage& package,
                                                          const std::vector<std::string>& names, bool bothParts,
                                                          Diagnostics& diagnostics)
{
    // Sized up front and never resized while the workers run. Each index is handed to one worker,
    // so writing to pictures[i] and problems[i] needs no lock.
    std::vector<std::optional<PictureCopies>> pictures(names.size());
    PictureBudget budget(kPictureMemoryBudget);
    // Problems are kept by index and reported after the threads have ended. Warnings thus come out
    // in the order of the names, and only the calling thread touches the diagnostics.
    std::vector<std::string> problems(names.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // The atomic counter hands out each index once. A continue in the body still runs the
        // loop's step and so fetches the next picture.
        for (std::size_t i = next++; i < names.size(); i = next++) {
            const ManifestItem* item = package.itemByName(names[i]);
            if (item && !isPictureType(item->mediaType)) {
                problems[i] = "media type '" + item->mediaType + "' is not a picture type; the picture is left out";
                continue;
            }
            std::string content, error;
            if (!package.read(names[i], content, error)) {
                problems[i] = "cannot read the picture (" + error + "); it is left out";
                continue;
            }
            pictures[i] = convertPicture(content, bothParts, &budget, error);
            if (!pictures[i])
                problems[i] = error + "; the picture is left out";
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, which the clamp raises to 1.
    // The calling thread works too, so three pictures on eight cores start two helpers.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    {
        // The jthreads join when this block ends, so all results are complete before they are read
        // below.
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < threads && t < names.size(); ++t)
            helpers.emplace_back(worker);
        worker();
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!problems[i].empty())
            diagnostics.warning(names[i], problems[i]);
    return pictures;
}

} // namespace

std::unique_ptr<BookPictures> preparePictures(const OpfPackage& package, const BookFlow& flow, bool bothParts,
                                              Diagnostics& diagnostics)
{
    auto pictures = std::make_unique<BookPictures>();
    pictures->names = flow.imageNames;
    std::vector<std::string>& names = pictures->names;
    if (const ManifestItem* cover = package.itemById(package.metadata.coverId)) {
        const auto found = std::find(names.begin(), names.end(), cover->name);
        // When the cover is not among the flow's pictures, this is names.size(), the very index it
        // gets from push_back. It is computed first because push_back may invalidate the iterator.
        pictures->coverSlot = static_cast<std::size_t>(found - names.begin());
        if (found == names.end())
            names.push_back(cover->name);
    }
    pictures->converted = convertPictures(package, names, bothParts, diagnostics);
    pictures->slots.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!pictures->converted[i])
            continue;
        // The records keep pointers into converted, which must therefore not be resized from here
        // on.
        const ConvertedImage& image = pictures->converted[i]->small;
        PictureSlot& slot = pictures->slots[i];
        slot.present = true;
        // Pictures left out take no number: if the second of three fails, the others get 1 and 2.
        slot.recindex = static_cast<std::uint32_t>(pictures->records.size() + 1);
        // The scale never exceeds 1, so small pictures are not enlarged. The lower bound of 1
        // matters for thin ones: a height of 1 at scale 0.5 would otherwise be cut to 0.
        const double scale =
            std::min({1.0, double(kMobi6ScreenWidth) / image.width, double(kMobi6ScreenHeight) / image.height});
        slot.width = std::max(1, static_cast<int>(image.width * scale));
        slot.height = std::max(1, static_cast<int>(image.height * scale));
        pictures->records.push_back(&image);
    }
    // The KF8 part's larger copies follow the MOBI 6 part's; both parts
    // number their pictures from the same first image record.
    pictures->kf8Recindex.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!pictures->slots[i].present)
            continue;
        // Starts from the small copy and switches when a larger one exists. With three pictures of
        // which only the second has a larger copy, the records are 1 to 3 small and 4 large, and
        // the KF8 numbers are 1, 4, 3.
        pictures->kf8Recindex[i] = pictures->slots[i].recindex;
        if (pictures->converted[i]->large) {
            pictures->records.push_back(&*pictures->converted[i]->large);
            pictures->kf8Recindex[i] = static_cast<std::uint32_t>(pictures->records.size());
        }
    }
    // The library shows a small copy of the cover; a small cover is its own.
    if (pictures->hasCover()) {
        pictures->thumbnail = makeThumbnail(pictures->converted[*pictures->coverSlot]->small);
        // Read before the thumbnail is added, so the record count is its 0-based index. Without a
        // thumbnail the cover's 1-based number is lowered by one to match.
        pictures->thumbnailIndex =
            pictures->thumbnail ? static_cast<std::uint32_t>(pictures->records.size()) : pictures->coverRecindex() - 1;
        if (pictures->thumbnail)
            pictures->records.push_back(&*pictures->thumbnail);
    }
    return pictures;
}

} // namespace folvara::mobi
