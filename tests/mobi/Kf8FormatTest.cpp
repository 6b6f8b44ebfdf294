// SPDX-License-Identifier: AGPL-3.0-or-later
// The small pieces of the KF8 part: base-32 numbers and style sheets with
// sizes relative to the body text.
#include "mobi/Kf8Markup.h"
#include "mobi/Kf8StyleSheet.h"

#include <gtest/gtest.h>

using namespace folvara::mobi;

namespace
{

// Digits run from 0 to 9 and on from A to V. The optional second argument is a least width, filled
// up with zeros.
TEST(Kf8Base32Test, UsesDigitsZeroToVAndPadsOnTheLeft)
{
    EXPECT_EQ(base32(0), "0");
    EXPECT_EQ(base32(31), "V");
    EXPECT_EQ(base32(32), "10");
    EXPECT_EQ(base32(1, 4), "0001");
    EXPECT_EQ(base32(1'000'000), "UGI0");
    // Seven digits hold 32 bits: the top one has just two bits left, hence 3, and six V carry five
    // bits each. Three zeros fill the width of ten.
    EXPECT_EQ(base32(0xFFFFFFFF, 10), "0003VVVVVV");
}

// The output must equal expected to the character. GoogleTest takes name into the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct CssCase {
    const char* name;
    std::string css;
    float bodyPt;
    // True for the bare content of a style attribute, which has no selector or braces around its
    // declarations.
    bool declarationsOnly;
    std::string expected;
};

class RelativeCssTest : public ::testing::TestWithParam<CssCase>
{
};

TEST_P(RelativeCssTest, TurnsAbsoluteLengthsIntoEm)
{
    const CssCase& c = GetParam();
    EXPECT_EQ(relativeCss(c.css, c.bodyPt, c.declarationsOnly), c.expected);
}

// Expected values are points divided by bodyPt. With 12, 16px is 12pt or 1em and 0.5in is 36pt or
// 3em; with 9, 2.54cm is 72pt or 8em.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelativeCssTest,
    ::testing::Values(CssCase{"points", "span.s1{font-size:18pt;}", 12, false, "span.s1{font-size:1.5em;}"},
                      CssCase{"other_units", "p{margin:16px 1pc 0.5in 0;text-indent:-6PT}", 12, false,
                              "p{margin:1em 1em 3em 0;text-indent:-0.5em}"},
                      CssCase{"centimetres_and_millimetres", "p{margin:2.54cm 25.4mm}", 9, false, "p{margin:8em 8em}"},
                      CssCase{"relative_units_and_colours_stay",
                              "p{font-size:1.2em;width:50%;color:#12ff34;line-height:1.5}", 12, false,
                              "p{font-size:1.2em;width:50%;color:#12ff34;line-height:1.5}"},
                      CssCase{"zero_loses_its_unit", "p{margin:0pt}", 12, false, "p{margin:0}"},
                      CssCase{"rounded_to_thousandths", "p{font-size:10pt}", 12, false, "p{font-size:0.833em}"},
                      CssCase{"selectors_prelude_strings_and_comments_stay",
                              "@media (max-width: 600px) { p.a12pt{font-family:\"12pt\";font-size:24pt} } /* 6pt */",
                              12, false,
                              "@media (max-width: 600px) { p.a12pt{font-family:\"12pt\";font-size:2em} } /* 6pt */"},
                      CssCase{"style_attribute", "font-size:6pt; color:red", 12, true, "font-size:0.5em; color:red"},
                      CssCase{"no_body_size_means_twelve_points", "p{font-size:24pt}", 0, false, "p{font-size:2em}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RelativeCssTest, PassesUrlsThroughTheMapper)
{
    // An empty answer means there is no replacement, so the url stays as written, as with
    // other.png below.
    const auto mapper = [](std::string_view address) {
        return address == "images/a.png" ? std::string("kindle:embed:0003?mime=image/jpeg") : std::string();
    };
    // The mapped address comes out without the quotes and inner spaces of the source, and the
    // margin beside it is still converted.
    EXPECT_EQ(relativeCss("div{background:url( \"images/a.png\" ) no-repeat;margin:12pt}", 12, false, mapper),
              "div{background:url(kindle:embed:0003?mime=image/jpeg) no-repeat;margin:1em}");
    EXPECT_EQ(relativeCss("div{background:url(other.png)}", 12, false, mapper), "div{background:url(other.png)}");
}

} // namespace
