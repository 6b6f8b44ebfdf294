// SPDX-License-Identifier: AGPL-3.0-or-later
// The web and mail addresses a book links to: URIs, escaped where they can
// be, else no link at all.
#include "oebps/WebAddress.h"

#include <gtest/gtest.h>

#include <string>

using folvara::oebps::linkableAddress;

namespace
{

// Checks linkableAddress against a table that pairs addresses with the link expected, or with an
// empty string where no link may come out. The table feeds one parameterized test, which makes a
// single call and comparison per row. The rows fall into three groups: addresses kept as they are,
// addresses trimmed or percent-escaped, and addresses refused.
struct AddressCase {
    const char* name;
    std::string address;
    const char* link; // "" for none
};

class WebAddressTest : public testing::TestWithParam<AddressCase>
{
};

} // namespace

TEST_P(WebAddressTest, IsAUriOrNoLink)
{
    EXPECT_EQ(linkableAddress(GetParam().address), GetParam().link);
}

// In 100%/%zz/%41 the first two percent signs lack two hex digits after them and become %25, while
// %41 is a complete escape and stays. The literal with \x01 is split before its b, which would
// otherwise be read as another hex digit. The names become part of the test names, so they must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddressTest,
    testing::Values(
        AddressCase{"plain", "https://example.com/a?b=1&c=2#top", "https://example.com/a?b=1&c=2#top"},
        AddressCase{"schemeInCapitals", "HTTP://Example.com/", "HTTP://Example.com/"},
        AddressCase{"mailWithABlank", "mailto:no email", "mailto:no%20email"},
        AddressCase{"blanksAroundAreDropped", "  http://example.com/x \r\n", "http://example.com/x"},
        AddressCase{"quotesAndAngles", "http://example.com/\"a\"<b>", "http://example.com/%22a%22%3Cb%3E"},
        AddressCase{"loneOrBadPercent", "http://example.com/100%/%zz/%41", "http://example.com/100%25/%25zz/%41"},
        AddressCase{"lettersOutsideAscii", "http://example.com/caf\xC3\xA9", "http://example.com/caf%C3%A9"},
        AddressCase{"bracketsInThePath", "http://example.com/a[1]", "http://example.com/a%5B1%5D"},
        AddressCase{"ipv6Host", "http://[2001:db8::1]:8080/", "http://[2001:db8::1]:8080/"},
        AddressCase{"brokenIpv6Host", "http://[2001:db8::1/", ""},
        AddressCase{"secondHash", "http://example.com/#a#b", "http://example.com/#a%23b"},
        AddressCase{"controlCharacter",
                    "http://example.com/a\x01"
                    "b",
                    ""},
        AddressCase{"tabInside", "http://example.com/a\tb", ""}, AddressCase{"noHost", "http:///path", ""},
        AddressCase{"schemeAlone", "https:", ""}, AddressCase{"emptyMailbox", "mailto:", ""},
        AddressCase{"script", "javascript:alert(1)", ""}, AddressCase{"localFile", "file:///etc/passwd", ""},
        AddressCase{"relative", "chapter.html", ""}),
    [](const auto& info) { return std::string(info.param.name); });
