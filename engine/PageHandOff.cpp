// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/PageHandOff.h"

#include <utility>

namespace engine
{

// Moves pages from the caller to a layout thread through a bounded queue: Hand adds at the back,
// LayOutPages takes from the front and calls the next sink. queueLock_ guards the queue, the end
// flag and the stored exception, sinkLock_ the sink, and the two are not held together. Both
// finish and the destructor end the thread through StopLayingOut.
PageHandOff::PageHandOff(std::unique_ptr<folvara::model::PageSink> next)
    : next_(std::move(next)), layOut_([this] { LayOutPages(); })
{
}

PageHandOff::~PageHandOff()
{
    StopLayingOut(true);
}

void PageHandOff::begin(const folvara::model::DocumentFacts& facts)
{
    const std::lock_guard sink(sinkLock_);
    next_->begin(facts);
}

std::int32_t PageHandOff::picture(std::span<const unsigned char> png, std::string* error)
{
    RethrowFailure();
    const std::lock_guard sink(sinkLock_);
    return next_->picture(png, error);
}

void PageHandOff::page(const TextPage& page, const std::vector<PageImage>& images, std::int32_t number)
{
    // The copies outlive the caller's page; picture number 0 tells LayOutPages that this page is
    // not drawn whole.
    Hand(WaitingPage{page, images, number, 0, {}});
}

void PageHandOff::pagePicture(std::int32_t imageNumber, const std::string& title, std::int32_t number)
{
    Hand(WaitingPage{{}, {}, number, imageNumber, title});
}

void PageHandOff::finish(const TextSheet& sheet, const folvara::model::DocumentFacts& facts)
{
    // Joining first lets a failure on the last page surface below, and the layout thread no longer
    // competes for the sink.
    StopLayingOut(false);
    RethrowFailure();
    next_->finish(sheet, facts);
}

std::string PageHandOff::writeError() const
{
    const std::lock_guard sink(sinkLock_);
    return next_->writeError();
}

void PageHandOff::Hand(WaitingPage page)
{
    RethrowFailure();
    std::unique_lock queue(queueLock_);
    // The page at work has left the queue, so with four more waiting the caller blocks here until
    // one is taken or layout fails.
    queueChanged_.wait(queue, [this] { return waiting_.size() < kPagesAhead || failure_; });
    waiting_.push_back(std::move(page));
    queueChanged_.notify_all();
}

void PageHandOff::LayOutPages()
{
    for (;;) {
        WaitingPage page;
        {
            std::unique_lock queue(queueLock_);
            queueChanged_.wait(queue, [this] { return !waiting_.empty() || noMorePages_; });
            // The end flag alone does not stop the thread: pages still queued are laid out first.
            if (waiting_.empty())
                return;
            page = std::move(waiting_.front());
            waiting_.pop_front();
            queueChanged_.notify_all();
        }
        try {
            const std::lock_guard sink(sinkLock_);
            if (page.wholePicture != 0)
                next_->pagePicture(page.wholePicture, page.title, page.number);
            else
                next_->page(page.text, page.images, page.number);
        } catch (...) {
            // The pages after a failed one are not laid out: the document
            // fails with the exception.
            const std::lock_guard queue(queueLock_);
            failure_ = std::current_exception();
            waiting_.clear();
            queueChanged_.notify_all();
            return;
        }
    }
}

void PageHandOff::StopLayingOut(bool dropWaiting)
{
    {
        const std::lock_guard queue(queueLock_);
        if (dropWaiting)
            waiting_.clear();
        noMorePages_ = true;
        queueChanged_.notify_all();
    }
    // After finish the thread is already joined, so the destructor's call skips this.
    if (layOut_.joinable())
        layOut_.join();
}

void PageHandOff::RethrowFailure()
{
    std::exception_ptr failure;
    {
        const std::lock_guard queue(queueLock_);
        failure = failure_;
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace engine
