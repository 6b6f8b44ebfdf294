// SPDX-License-Identifier: AGPL-3.0-or-later
// Light text colours darkened for a white e-ink page; readable ones kept.
#include "oebps/ReadableColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace folvara::oebps;

namespace
{

// Runs readableOnWhite over named colours with components from 0 to 1, each marked as to be
// changed or kept. A kept colour must come back exactly; a changed one must reach a contrast of
// 4.5 to 4.7 against white with the same hue.
struct ColorCase {
    const char* name;
    RgbColor color;
    bool changed;
};

class ReadableColorTest : public testing::TestWithParam<ColorCase>
{
};

// The hue as an angle in radians, independent of brightness: pure green gives atan2(1.732, -1),
// about 2.094 or 120 degrees. Equal components make both arguments 0, so a grey has no usable
// angle.
double hueOf(const RgbColor& c)
{
    return std::atan2(std::sqrt(3.0) * (c.g - c.b), 2.0 * c.r - c.g - c.b);
}

} // namespace

TEST_P(ReadableColorTest, DarkensOnlyFaintColoursKeepingTheirHue)
{
    const ColorCase& test = GetParam();
    const RgbColor result = readableOnWhite(test.color);
    if (!test.changed) {
        EXPECT_EQ(result.r, test.color.r);
        EXPECT_EQ(result.g, test.color.g);
        EXPECT_EQ(result.b, test.color.b);
        return;
    }
    EXPECT_GE(contrastAgainstWhite(result), 4.5);
    EXPECT_LT(contrastAgainstWhite(result), 4.7) << "no darker than needed";
    const bool grey = test.color.r == test.color.g && test.color.g == test.color.b;
    // For a grey the test checks that the result is still grey instead of comparing angles.
    if (grey)
        EXPECT_NEAR(result.r, result.g, 1e-4);
    else
        EXPECT_NEAR(hueOf(result), hueOf(test.color), 1e-3);
}

// The names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Colors, ReadableColorTest,
                         testing::Values(ColorCase{"black", {0, 0, 0}, false},
                                         ColorCase{"darkRed", {0.55f, 0, 0}, false},
                                         ColorCase{"linkBlue", {0, 0, 1}, false},
                                         ColorCase{"lightGrey", {0xbd / 255.f, 0xbd / 255.f, 0xbd / 255.f}, true},
                                         ColorCase{"white", {1, 1, 1}, true}, ColorCase{"pureGreen", {0, 1, 0}, true},
                                         ColorCase{"yellow", {1, 1, 0}, true},
                                         ColorCase{"pink", {1, 0.75f, 0.8f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });
