// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/PictureBudget.h"

#include <algorithm>

namespace folvara::mobi
{

// A moved-from lease has no budget, so the bytes are given back once.
PictureBudget::Lease::~Lease()
{
    if (budget_)
        budget_->release(bytes_);
}

PictureBudget::Lease PictureBudget::reserve(std::size_t bytes)
{
    // Without this cap a larger request would wait forever.
    bytes = std::min(bytes, total_);
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return used_ + bytes <= total_; });
    used_ += bytes;
    peak_ = std::max(peak_, used_);
    return Lease(this, bytes);
}

std::size_t PictureBudget::peak() const
{
    std::lock_guard lock(mutex_);
    return peak_;
}

void PictureBudget::release(std::size_t bytes)
{
    {
        std::lock_guard lock(mutex_);
        used_ -= bytes;
    }
    // Waiters want different amounts, so all must look again; waking one could pick one that still
    // does not fit.
    freed_.notify_all();
}

} // namespace folvara::mobi
