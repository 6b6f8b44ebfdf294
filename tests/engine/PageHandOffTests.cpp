// SPDX-License-Identifier: AGPL-3.0-or-later
// The layout thread in front of a page sink: pages in their order, never
// two calls into the sink at once, a failure of the sink reaching the
// engine, and a document given up with pages still waiting.
#include "engine/PageHandOff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace
{

using namespace std::chrono_literals;

// Records what reaches it, and whether a call ever began while another ran.
class RecordingSink : public folvara::model::PageSink
{
  public:
    struct Log {
        std::vector<std::int32_t> pages;
        std::int32_t pictures = 0;
        bool overlapped = false;
        bool finished = false;
        std::int32_t failAtPage = 0;
    };

    explicit RecordingSink(Log& log) : log_(log) {}

    void begin(const folvara::model::DocumentFacts&) override {}
    std::int32_t picture(std::span<const unsigned char>, std::string*) override
    {
        const Inside inside(*this);
        return ++log_.pictures;
    }
    void page(const TextPage&, const std::vector<PageImage>&, std::int32_t number) override
    {
        const Inside inside(*this);
        if (number == log_.failAtPage)
            throw std::bad_alloc();
        // A slow layout, so the reader runs ahead and calls cross.
        std::this_thread::sleep_for(1ms);
        log_.pages.push_back(number);
    }
    void finish(const TextSheet&, const folvara::model::DocumentFacts&) override { log_.finished = true; }
    std::string writeError() const override { return {}; }

  private:
    struct Inside {
        explicit Inside(RecordingSink& sink) : sink_(sink)
        {
            if (sink_.busy_.exchange(true))
                sink_.log_.overlapped = true;
        }
        ~Inside() { sink_.busy_ = false; }
        RecordingSink& sink_;
    };

    Log& log_;
    std::atomic<bool> busy_{false};
};

TEST(PageHandOffTest, PagesKeepTheirOrderAndTheSinkIsNeverCalledTwiceAtOnce)
{
    RecordingSink::Log log;
    engine::PageHandOff handOff(std::make_unique<RecordingSink>(log));
    const std::vector<unsigned char> png{1, 2, 3};
    std::vector<std::int32_t> numbers;
    for (std::int32_t number = 1; number <= 40; ++number) {
        const std::int32_t picture = handOff.picture(png, nullptr);
        numbers.push_back(picture);
        handOff.page(TextPage{}, {PageImage{Rect{}, picture}}, number);
    }
    handOff.finish(TextSheet{}, {});

    ASSERT_EQ(log.pages.size(), 40u);
    for (std::size_t index = 0; index < log.pages.size(); ++index) {
        EXPECT_EQ(log.pages[index], static_cast<std::int32_t>(index + 1));
        EXPECT_EQ(numbers[index], static_cast<std::int32_t>(index + 1));
    }
    EXPECT_TRUE(log.finished);
    EXPECT_FALSE(log.overlapped);
}

TEST(PageHandOffTest, AFailureOfTheSinkReachesTheEngineAndTheDocumentIsNotFinished)
{
    RecordingSink::Log log;
    log.failAtPage = 3;
    engine::PageHandOff handOff(std::make_unique<RecordingSink>(log));
    // The failure shows at a later call or at the latest when finishing.
    EXPECT_THROW(
        {
            for (std::int32_t number = 1; number <= 20; ++number)
                handOff.page(TextPage{}, {}, number);
            handOff.finish(TextSheet{}, {});
        },
        std::bad_alloc);
    EXPECT_FALSE(log.finished);
    EXPECT_EQ(log.pages, (std::vector<std::int32_t>{1, 2}));
}

TEST(PageHandOffTest, AGivenUpDocumentDropsItsWaitingPagesWithoutFinishing)
{
    RecordingSink::Log log;
    {
        engine::PageHandOff handOff(std::make_unique<RecordingSink>(log));
        for (std::int32_t number = 1; number <= 10; ++number)
            handOff.page(TextPage{}, {}, number);
    }
    EXPECT_FALSE(log.finished);
    // The pages that were laid out came in order; the rest were dropped.
    EXPECT_LE(log.pages.size(), 10u);
    for (std::size_t index = 0; index < log.pages.size(); ++index)
        EXPECT_EQ(log.pages[index], static_cast<std::int32_t>(index + 1));
}

} // namespace
