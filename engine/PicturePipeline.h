// SPDX-License-Identifier: AGPL-3.0-or-later
// A page sink in front of the document's sink that makes the pictures the
// engine hands it as work (decoding a scan, encoding it for the screen) on
// the other cores while the page loop goes on. The sink behind it sees the
// same calls in the same order as without it, so the book is the same
// whatever the timing and the number of workers.
#pragma once

#include "model/PageSink.h"

#include <mupdf/fitz.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine
{

// Most workers a document's pictures get: beyond this the page loop
// cannot keep them busy.
inline constexpr unsigned MostPictureWorkers = 4;

// Most pictures waiting for or in the works at once, per worker: each holds
// a scan's compressed bytes, and while it is made its pixels.
inline constexpr std::size_t PicturesInTheWorksPerWorker = 2;

// The workers the machine's cores allow a document (1 to
// MostPictureWorkers).
unsigned PictureWorkersForThisMachine();

// Makes a picture's bytes on a worker, with a MuPDF context of the worker's
// own (the job may use nothing of the engine's context). False with the
// reason in error when it cannot.
using PictureJob = std::function<bool(fz_context* ctx, std::vector<unsigned char>& bytes, std::string& error)>;

class PicturePipeline final : public folvara::model::PageSink
{
  public:
    // With no workers every job is done at once on the calling thread.
    // ctx is the engine's, for warnings; sink is the document's.
    PicturePipeline(fz_context* ctx, std::unique_ptr<folvara::model::PageSink> sink, unsigned workers);
    ~PicturePipeline() override;

    // Hands in a picture to be made by job. Returns the number the page's
    // images refer to it by until the page is passed on; a picture whose
    // job fails is then left out of the page with a MuPDF warning (it uses
    // up no number of the sink's). source (may be null), the bytes the job
    // reads, is kept alive until the job is done: it is kept and dropped on
    // the calling thread alone.
    std::int32_t pictureLater(PictureJob job, fz_buffer* source = nullptr);

    void begin(const folvara::model::DocumentFacts& facts) override;
    std::int32_t picture(std::span<const unsigned char> png, std::string* error) override;
    void page(const TextPage& page, const std::vector<PageImage>& images, std::int32_t number) override;
    void pagePicture(std::int32_t imageNumber, const std::string& title, std::int32_t number) override;
    void finish(const TextSheet& sheet, const folvara::model::DocumentFacts& facts) override;
    std::string writeError() const override;

  private:
    struct Made; // a job's outcome
    // A call held back until the pictures before it are made.
    struct Waiting {
        std::shared_ptr<Made> picture; // a picture in the works, or
        std::int32_t provisional = 0;  // its number until then
        fz_buffer* source = nullptr;   // what its job reads, kept until it is done
        std::optional<TextPage> text;  // a page and its pictures, or
        std::vector<PageImage> images;
        std::optional<std::string> title; // a page drawn whole (images holds its picture)
        std::int32_t number = 0;
    };

    void work(); // a worker's loop
    // Passes on the calls at the front whose pictures are made; with wait,
    // all of them, waiting for their pictures.
    void passOn(bool wait);
    std::int32_t pass(const std::vector<unsigned char>& bytes, std::string* error);

    fz_context* ctx_;
    std::unique_ptr<folvara::model::PageSink> sink_;
    std::deque<Waiting> waiting_;       // the calling thread's alone
    std::vector<std::int32_t> numbers_; // the sink's for provisional -1, -2, ... (0: left out)
    std::int32_t nextProvisional_ = -1; // provisional numbers count down from -1

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<PictureJob, std::shared_ptr<Made>>> jobs_;
    std::size_t inTheWorks_ = 0; // queued or running
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

} // namespace engine
