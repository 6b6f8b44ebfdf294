// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/XmlText.h"
#include "base/Utf8.h"
#include "tests/oebps/OebpsTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Tests how text is made fit for XML and CSS: single code points, whole UTF-8 strings, names for
// CSS strings and prefixes cut to a byte limit. A table drives the single-character test, while
// the others hold their cases inline. The last test checks the escaping by parsing, with the same
// bytes placed in an attribute and in an element.
struct CharCase {
    std::int32_t codePoint;
    std::string expected;
};

class XmlTextCharTest : public ::testing::TestWithParam<CharCase>
{
};

TEST_P(XmlTextCharTest, AppendsTheCharacterAsXmlText)
{
    std::string out;
    AppendXmlTextChar(out, GetParam().codePoint);
    EXPECT_EQ(out, GetParam().expected);
}

// Quotes pass through unchanged here, whereas XmlEscaped below writes a double quote as &quot;,
// since its result also has to fit inside an attribute.
INSTANTIATE_TEST_SUITE_P(Characters, XmlTextCharTest,
                         ::testing::Values(CharCase{'a', "a"}, CharCase{'<', "&lt;"}, CharCase{'>', "&gt;"},
                                           CharCase{'&', "&amp;"}, CharCase{'"', "\""}, CharCase{'\'', "'"},
                                           CharCase{' ', " "}, CharCase{0xE9, "\xC3\xA9"},
                                           CharCase{0x20AC, "\xE2\x82\xAC"}, CharCase{0x1D400, "\xF0\x9D\x90\x80"},
                                           // Allowed control characters stay.
                                           CharCase{'\t', "\t"}, CharCase{'\n', "\n"}, CharCase{'\r', "\r"},
                                           // Characters XML 1.0 forbids are dropped.
                                           CharCase{0, ""}, CharCase{1, ""}, CharCase{0x0B, ""}, CharCase{0x1F, ""},
                                           CharCase{0xFFFE, ""}, CharCase{0xFFFF, ""},
                                           // Code points that are no scalar values become U+FFFD.
                                           CharCase{0xD800, "\xEF\xBF\xBD"}, CharCase{0xDFFF, "\xEF\xBF\xBD"},
                                           CharCase{0x110000, "\xEF\xBF\xBD"}, CharCase{-5, "\xEF\xBF\xBD"}));

TEST(XmlTextTest, EscapesMetadataForContentAndAttributes)
{
    EXPECT_EQ(XmlEscaped("Tom & \"Jerry\" <1>"), "Tom &amp; &quot;Jerry&quot; &lt;1&gt;");
    EXPECT_EQ(XmlEscaped("caf\xC3\xA9 \xF0\x9D\x90\x80"), "caf\xC3\xA9 \xF0\x9D\x90\x80");
    // Forbidden characters go; broken UTF-8 (a lone continuation byte, a
    // sequence cut off, an encoded surrogate, an overlong form) becomes U+FFFD.
    EXPECT_EQ(XmlEscaped(std::string("a\x01\x00z", 4)), "az");
    EXPECT_EQ(XmlEscaped("a\x80z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(XmlEscaped("a\xC3"), "a\xEF\xBF\xBD");
    // These three bytes would encode the surrogate U+D800. One replacement character is expected
    // per byte, not one for the sequence.
    EXPECT_EQ(XmlEscaped("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // Decoded loosely, C0 BC would give 0x3C, a bare '<', so the overlong form must not be turned
    // into the character it imitates.
    EXPECT_EQ(XmlEscaped("\xC0\xBC"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(XmlTextTest, EscapesFontNamesForCssStrings)
{
    EXPECT_EQ(CssStringEscaped("Arial-BoldMT"), "Arial-BoldMT");
    EXPECT_EQ(CssStringEscaped("Evil\"; color:red"), "Evil\\\"; color:red");
    EXPECT_EQ(CssStringEscaped("back\\slash"), "back\\\\slash");
    // The space after \a ends the CSS escape. Without it the b of "break" would count as a hex
    // digit and the escape would read as \ab.
    EXPECT_EQ(CssStringEscaped("line\nbreak"), "line\\a break");
    EXPECT_EQ(CssStringEscaped("bad\xFF"), "bad\xEF\xBF\xBD");
}

TEST(XmlTextTest, CutsOnlyBetweenCharacters)
{
    // The second argument is a limit in bytes, and one beyond the end returns the whole string.
    EXPECT_EQ(folvara::base::utf8Prefix("abc", 5), "abc");
    EXPECT_EQ(folvara::base::utf8Prefix("abcdef", 3), "abc");
    // "é" is two bytes: a cut inside it drops the whole character.
    EXPECT_EQ(folvara::base::utf8Prefix("ab\xC3\xA9", 3), "ab");
    EXPECT_EQ(folvara::base::utf8Prefix("ab\xC3\xA9", 4), "ab\xC3\xA9");
    EXPECT_EQ(folvara::base::utf8Prefix("\xF0\x9D\x90\x80z", 3), "");
}

TEST(XmlTextTest, EscapedTextParsesWhereTheRawTextDoesNot)
{
    // The literal has 15 written bytes, so a length of 16 also takes in its terminating NUL, one
    // more character XML forbids.
    const std::string raw = std::string("<a&b> \"x\" \x01\xFF\xED\xA0\x80", 16);
    const auto document = [](const std::string& text) { return "<t a=\"" + text + "\">" + text + "</t>"; };
    EXPECT_NE(oebps_test::XmlProblem(document(raw)), "");
    EXPECT_EQ(oebps_test::XmlProblem(document(XmlEscaped(raw))), "");
}

} // namespace
