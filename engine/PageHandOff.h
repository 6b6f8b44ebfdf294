// SPDX-License-Identifier: AGPL-3.0-or-later
// A page sink in front of another that lays pages out on a thread of its
// own: while MuPDF reads page N + 1, the layout and the writer work on page
// N, so a document takes both cores.
//
// Pages keep their order. The sink behind is called by one thread at a time:
// picture calls on the caller's thread, pages on the hand-off's thread, one
// lock around each. The pictures of page N + 1 may thus reach it before page
// N; both sinks number pictures as they come and page N names only its own.
// At most kPagesAhead pages wait, so memory stays bounded however fast MuPDF
// reads. An exception the sink behind throws (std::bad_alloc) reaches the
// caller at each call after it.
#pragma once

#include "model/PageSink.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace engine
{

class PageHandOff final : public folvara::model::PageSink
{
  public:
    static constexpr std::size_t kPagesAhead = 4;

    // Takes next; starts the layout thread.
    explicit PageHandOff(std::unique_ptr<folvara::model::PageSink> next);
    // Drops the pages still waiting (the document failed or was stopped),
    // waits for the page at work, then destroys the sink behind.
    ~PageHandOff() override;
    PageHandOff(const PageHandOff&) = delete;
    PageHandOff& operator=(const PageHandOff&) = delete;

    void begin(const folvara::model::DocumentFacts& facts) override;
    std::int32_t picture(std::span<const unsigned char> png, std::string* error) override;
    void page(const TextPage& page, const std::vector<PageImage>& images, std::int32_t number) override;
    void pagePicture(std::int32_t imageNumber, const std::string& title, std::int32_t number) override;
    // Waits until every page is laid out, then finishes the sink behind on
    // the caller's thread.
    void finish(const TextSheet& sheet, const folvara::model::DocumentFacts& facts) override;
    std::string writeError() const override;

  private:
    struct WaitingPage {
        TextPage text;
        std::vector<PageImage> images;
        std::int32_t number = 0;
        // A page drawn whole: the picture's number, with its title.
        std::int32_t wholePicture = 0;
        std::string title;
    };

    void Hand(WaitingPage page);
    void LayOutPages();
    void StopLayingOut(bool dropWaiting);
    void RethrowFailure();

    std::unique_ptr<folvara::model::PageSink> next_;
    // Held around every call of next_.
    mutable std::mutex sinkLock_;
    std::mutex queueLock_;
    std::condition_variable queueChanged_;
    std::deque<WaitingPage> waiting_;
    bool noMorePages_ = false;
    std::exception_ptr failure_;
    std::thread layOut_;
};

} // namespace engine
