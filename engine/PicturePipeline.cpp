// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/PicturePipeline.h"

#include <algorithm>
#include <utility>

namespace engine
{

// The MuPDF store of a worker's context: its pictures are dropped as soon
// as they are encoded, so it holds little.
constexpr std::size_t WorkerStoreBytes = 16 << 20;

// Shared by the queued job and the held-back call. The worker fills it and sets done under mutex_,
// then leaves it alone, so the calling thread may read it without the lock once it has seen done.
struct PicturePipeline::Made {
    bool done = false;
    bool made = false;
    std::vector<unsigned char> bytes;
    std::string error;
};

unsigned PictureWorkersForThisMachine()
{
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1; 16 cores give
    // 4.
    return std::clamp(cores, 1u, MostPictureWorkers);
}

PicturePipeline::PicturePipeline(fz_context* ctx, std::unique_ptr<folvara::model::PageSink> sink, unsigned workers)
    : ctx_(ctx), sink_(std::move(sink))
{
    // Started in the body, when the mutex, the condition and the queue already stand: a worker
    // uses them at once.
    for (unsigned i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

PicturePipeline::~PicturePipeline()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        jobs_.clear(); // a document that ends without finish drops what it held back
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    // Only after the joins: a job still running when closing_ was set runs to its end and may read
    // its source until then.
    for (const Waiting& held : waiting_)
        fz_drop_buffer(ctx_, held.source);
}

void PicturePipeline::work()
{
    // A context of the worker's own: a MuPDF context serves one thread.
    fz_context* ctx = fz_new_context(nullptr, nullptr, WorkerStoreBytes);
    if (ctx) {
        // What goes wrong reaches the user through the engine's context.
        fz_set_warning_callback(
            ctx, [](void*, const char*) {}, nullptr);
        fz_set_error_callback(
            ctx, [](void*, const char*) {}, nullptr);
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
        // Checked before the queue, so no further job is begun once the pipeline closes.
        if (closing_)
            break;
        auto [job, made] = std::move(jobs_.front());
        jobs_.pop_front();
        // The job runs unlocked, so the other workers and the calling thread go on meanwhile.
        lock.unlock();
        std::vector<unsigned char> bytes;
        // Stands when the worker got no context, as the job is then not called, or when the job
        // throws before it sets its own reason.
        std::string error = "out of memory";
        bool ok = false;
        try {
            ok = ctx && job(ctx, bytes, error);
        } catch (...) {
            ok = false;
        }
        lock.lock();
        made->bytes = std::move(bytes);
        made->error = std::move(error);
        made->made = ok;
        made->done = true;
        --inTheWorks_;
        // Idle workers, a full pictureLater and a waiting passOn share this one condition, so all
        // are woken and each checks its own predicate.
        changed_.notify_all();
    }
    lock.unlock();
    fz_drop_context(ctx);
}

std::int32_t PicturePipeline::pass(const std::vector<unsigned char>& bytes, std::string* error)
{
    return sink_->picture(bytes, error);
}

std::int32_t PicturePipeline::pictureLater(PictureJob job, fz_buffer* source)
{
    if (workers_.empty()) {
        std::vector<unsigned char> bytes;
        std::string error;
        if (!job(ctx_, bytes, error)) {
            fz_warn(ctx_, "cannot capture a picture: %s", error.c_str());
            return 0;
        }
        passOn(true);
        const std::int32_t number = pass(bytes, &error);
        if (number == 0)
            fz_warn(ctx_, "%s", error.c_str());
        return number;
    }
    auto made = std::make_shared<Made>();
    {
        std::unique_lock lock(mutex_);
        // Holds the page loop back: with 4 workers the ninth picture waits until one of 8 is made.
        // The count falls when a job ends, not when its picture is passed on, so this wait needs
        // nothing from the calling thread.
        changed_.wait(lock, [this] { return inTheWorks_ < PicturesInTheWorksPerWorker * workers_.size(); });
        jobs_.emplace_back(std::move(job), made);
        ++inTheWorks_;
    }
    changed_.notify_all();
    Waiting held;
    held.picture = std::move(made);
    held.provisional = nextProvisional_--;
    held.source = fz_keep_buffer(ctx_, source);
    waiting_.push_back(std::move(held));
    return waiting_.back().provisional;
}

// Works from the front and stops at the first picture not yet made, even if later ones are ready;
// this keeps the sink's calls in order.
void PicturePipeline::passOn(bool wait)
{
    while (!waiting_.empty()) {
        Waiting& front = waiting_.front();
        if (front.picture) {
            std::unique_lock lock(mutex_);
            if (!front.picture->done && !wait)
                return;
            changed_.wait(lock, [&] { return front.picture->done; });
            lock.unlock();
            std::int32_t number = 0;
            std::string error = front.picture->error;
            if (!front.picture->made)
                fz_warn(ctx_, "cannot capture a picture: %s", error.c_str());
            else if ((number = pass(front.picture->bytes, &error)) == 0)
                fz_warn(ctx_, "%s", error.c_str());
            // Provisional -1 lands at index 0, -3 at index 2.
            const auto index = static_cast<std::size_t>(-front.provisional - 1);
            if (numbers_.size() <= index)
                numbers_.resize(index + 1, 0);
            // 0 after a failed job or a refusal by the sink; pages held behind it then leave the
            // picture out.
            numbers_[index] = number;
            // Nulled as it is dropped, so the destructor cannot drop it again.
            fz_drop_buffer(ctx_, std::exchange(front.source, nullptr));
        } else {
            // The page's pictures get the sink's numbers; one left out leaves the page.
            std::vector<PageImage> images;
            // A held page stands behind its pictures in the queue, so their entries in numbers_
            // are filled by now. Numbers that are not negative are the sink's own already.
            for (const PageImage& image : front.images) {
                const std::int32_t number =
                    image.number < 0 ? numbers_.at(static_cast<std::size_t>(-image.number - 1)) : image.number;
                if (number != 0)
                    images.push_back(PageImage{image.box, number});
            }
            // A page drawn whole whose picture was left out goes on as an empty TextPage under its
            // own number.
            if (front.title && images.size() == 1)
                sink_->pagePicture(images.front().number, *front.title, front.number);
            else
                sink_->page(front.text ? *front.text : TextPage{}, images, front.number);
        }
        waiting_.pop_front();
    }
}

void PicturePipeline::begin(const folvara::model::DocumentFacts& facts)
{
    sink_->begin(facts);
}

std::int32_t PicturePipeline::picture(std::span<const unsigned char> png, std::string* error)
{
    // The sink numbers its pictures in the order it gets them.
    passOn(true);
    return sink_->picture(png, error);
}

void PicturePipeline::page(const TextPage& page, const std::vector<PageImage>& images, std::int32_t number)
{
    passOn(false);
    if (waiting_.empty()) {
        sink_->page(page, images, number);
        return;
    }
    Waiting held;
    // Copied, because the held call outlives the caller's references.
    held.text = page;
    held.images = images;
    held.number = number;
    waiting_.push_back(std::move(held));
}

void PicturePipeline::pagePicture(std::int32_t imageNumber, const std::string& title, std::int32_t number)
{
    passOn(false);
    if (waiting_.empty()) {
        sink_->pagePicture(imageNumber, title, number);
        return;
    }
    Waiting held;
    // The empty box never reaches the sink: pagePicture takes the number alone.
    held.images = {PageImage{Rect{}, imageNumber}};
    held.title = title;
    held.number = number;
    waiting_.push_back(std::move(held));
}

void PicturePipeline::finish(const TextSheet& sheet, const folvara::model::DocumentFacts& facts)
{
    // Every held call must reach the sink before its finish, so this waits for the pictures still
    // being made.
    passOn(true);
    sink_->finish(sheet, facts);
}

std::string PicturePipeline::writeError() const
{
    return sink_->writeError();
}

} // namespace engine
