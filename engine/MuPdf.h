// SPDX-License-Identifier: AGPL-3.0-or-later
// The engine's one boundary with MuPDF's error jumps, and small owning
// handles that follow MuPDF's keep/drop pairs.
//
// MuPDF reports errors with longjmp. Guarded runs a body inside fz_try, so
// an error never unwinds a frame that holds C++ objects: bodies only make
// MuPDF calls and store the results into handles that live outside them.
#pragma once

#include <mupdf/fitz.h>

#include <string>
#include <utility>

namespace engine
{

// Runs body() in a guarded block. Returns true when it finished; false when a
// MuPDF error (or a C++ exception) ended it, with the message in *error when
// error is not null. Never throws.
template <typename Body> bool Guarded(fz_context* ctx, Body&& body, std::string* error = nullptr) noexcept
{
    volatile bool thrown = false;
    volatile bool failed = false;
    fz_try(ctx)
    {
        try {
            body();
        } catch (...) {
            thrown = true;
        }
    }
    fz_catch(ctx)
    {
        failed = true;
    }
    if (error && (failed || thrown)) {
        try {
            *error = failed ? fz_caught_message(ctx) : "out of memory";
        } catch (...) {
        }
    }
    return !failed && !thrown;
}

// Owns one reference to a MuPDF object and drops it with its context.
template <typename T, void (*Drop)(fz_context*, T*)> class Handle
{
  public:
    explicit Handle(fz_context* ctx, T* object = nullptr) noexcept : ctx_(ctx), object_(object) {}
    ~Handle() { Drop(ctx_, object_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : ctx_(other.ctx_), object_(std::exchange(other.object_, nullptr)) {}

    T* get() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    // Takes over object, dropping the one held before.
    void reset(T* object = nullptr) noexcept
    {
        Drop(ctx_, object_);
        object_ = object;
    }

  private:
    fz_context* ctx_;
    T* object_;
};

using Document = Handle<fz_document, fz_drop_document>;
using Page = Handle<fz_page, fz_drop_page>;
using DisplayList = Handle<fz_display_list, fz_drop_display_list>;
using Device = Handle<fz_device, fz_drop_device>;
using StextPage = Handle<fz_stext_page, fz_drop_stext_page>;
using Pixmap = Handle<fz_pixmap, fz_drop_pixmap>;
using Image = Handle<fz_image, fz_drop_image>;
using Stream = Handle<fz_stream, fz_drop_stream>;
using Archive = Handle<fz_archive, fz_drop_archive>;

} // namespace engine
