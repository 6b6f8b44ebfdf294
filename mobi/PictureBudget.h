// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The memory that pictures being decoded at the same time may take together.
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace folvara::mobi
{

// What the builder's picture workers may hold together: with the rest of the
// builder, a book of the largest pictures stays well under half a gigabyte.
inline constexpr std::size_t kPictureMemoryBudget = 256u * 1024 * 1024;

// Decoding a picture needs memory in proportion to its size; the builder's
// workers hold a lease on their share before they decode, so the total stays
// within the budget whatever the number of workers. A picture that needs
// more than the whole budget waits until it is alone and then runs by
// itself. Thread-safe.
class PictureBudget
{
  public:
    explicit PictureBudget(std::size_t bytes) : total_(bytes) {}
    PictureBudget(const PictureBudget&) = delete;
    PictureBudget& operator=(const PictureBudget&) = delete;

    class Lease
    {
      public:
        Lease(Lease&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.budget_ = nullptr; }
        Lease& operator=(Lease&&) = delete;
        ~Lease();

      private:
        friend class PictureBudget;
        Lease(PictureBudget* budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {}
        PictureBudget* budget_;
        std::size_t bytes_;
    };

    // Waits until `bytes` (at most the whole budget) are free and holds them
    // until the lease ends.
    Lease reserve(std::size_t bytes);

    std::size_t total() const { return total_; }
    // The most that was held at once, for tests and figures.
    std::size_t peak() const;

  private:
    void release(std::size_t bytes);

    const std::size_t total_;
    std::size_t used_ = 0;
    std::size_t peak_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
};

} // namespace folvara::mobi
