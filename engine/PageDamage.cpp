// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/PageDamage.h"

#include "engine/MuPdf.h"

#include <mupdf/pdf.h>

#include <algorithm>

namespace engine
{

namespace
{

// Inspects a page without rendering it: one check looks up its content streams among the PDF
// objects, the other runs it through a device that records picture sizes. Both make their MuPDF
// calls inside Guarded, so an error ends the check and reads as nothing found.
bool IsLostStream(fz_context* ctx, pdf_obj* reference)
{
    // A page without Contents gives a null object, which is not indirect, so a blank page does not
    // count as lost.
    return pdf_is_indirect(ctx, reference) && !pdf_is_stream(ctx, reference);
}

// A device that only notes the size of the pictures drawn through it.
struct CensusDevice {
    // Must stay the first member, because Note casts the fz_device pointer back to the whole
    // struct.
    fz_device base;
    std::int64_t largest;
};

void Note(fz_device* dev, const fz_image* image)
{
    auto* census = reinterpret_cast<CensusDevice*>(dev);
    // Widening before multiplying avoids int overflow: 50000 x 50000 is 2,500,000,000.
    census->largest = std::max(census->largest, std::int64_t{image->w} * image->h);
}

void FillImage(fz_context*, fz_device* dev, fz_image* image, fz_matrix, float, fz_color_params)
{
    Note(dev, image);
}

void FillImageMask(fz_context*, fz_device* dev, fz_image* image, fz_matrix, fz_colorspace*, const float*, float,
                   fz_color_params)
{
    Note(dev, image);
}

void ClipImageMask(fz_context*, fz_device* dev, fz_image* image, fz_matrix, fz_rect)
{
    Note(dev, image);
}

} // namespace

bool HasLostContent(fz_context* ctx, fz_page* page)
{
    volatile bool lost = false;
    Guarded(ctx, [&] {
        pdf_page* pdf = pdf_page_from_fz_page(ctx, page);
        if (!pdf)
            return;
        pdf_obj* contents = pdf_dict_get(ctx, pdf->obj, PDF_NAME(Contents));
        if (pdf_is_array(ctx, contents)) {
            for (int i = 0, n = pdf_array_len(ctx, contents); i < n && !lost; ++i)
                lost = IsLostStream(ctx, pdf_array_get(ctx, contents, i));
        } else {
            lost = IsLostStream(ctx, contents);
        }
    });
    return lost;
}

std::int64_t LargestPicture(fz_context* ctx, fz_page* page)
{
    Device device(ctx);
    CensusDevice* census = nullptr;
    const bool counted = Guarded(ctx, [&] {
        census = fz_new_derived_device(ctx, CensusDevice);
        // The handle owns the device from here, so it is dropped even when running the page fails.
        device.reset(&census->base);
        census->base.fill_image = FillImage;
        census->base.fill_image_mask = FillImageMask;
        census->base.clip_image_mask = ClipImageMask;
        fz_run_page(ctx, page, device.get(), fz_identity, nullptr);
        fz_close_device(ctx, device.get());
    });
    return counted && census ? census->largest : 0;
}

} // namespace engine
