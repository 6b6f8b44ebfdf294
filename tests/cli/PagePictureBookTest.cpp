// SPDX-License-Identifier: AGPL-3.0-or-later
// A slide deck through folvara-cli into a MOBI book, read back with libmobi:
// one picture a slide at the screen's width in the KF8 part, a copy within
// the MOBI 6 part's limit, and the navigation by the slides' titles.
#include "tests/support/DocumentFixtures.h"
#include "tests/support/MobiReader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <string>
#include <utility>
#include <vector>

namespace
{

// Width and height of a JPEG, from its first frame header; 0 x 0 when it
// has none.
std::pair<int, int> JpegSize(const std::string& jpeg)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(jpeg[i])); };
    for (std::size_t at = 2; at + 9 < jpeg.size();) {
        if (byte(at) != 0xFF)
            break;
        const unsigned marker = byte(at + 1);
        if (marker >= 0xC0 && marker <= 0xC3)
            return {static_cast<int>(byte(at + 7) << 8 | byte(at + 8)),
                    static_cast<int>(byte(at + 5) << 8 | byte(at + 6))};
        at += 2 + (byte(at + 2) << 8 | byte(at + 3));
    }
    return {0, 0};
}

TEST(PagePictureBook, ASlideDeckIsOnePictureASlideNamedByItsTitlesInBothParts)
{
    TestEnvironment environment;
    const QString input = environment.MakeFolder("in");
    const QString output = environment.Root() + "/out";
    // Landscape slides of a title in 20 points over a line in 11.
    const std::vector<std::string> titles{"Why Rivers Meet", "The Mill and the Weir", "Questions"};
    fixtures::PdfBuilder builder;
    for (const std::string& title : titles)
        builder.AddPage(363, 272)
            .Text(20, 40, title, {.size = 20})
            .Text(30, 110, "A point about " + title, {.size = 11});
    builder.Save((input + "/deck.pdf").toStdString());
    QProcess cli;
    cli.setWorkingDirectory(input);
    cli.start(QStringLiteral(FOLVARA_CLI), {"-q", "--no-cover", "-o", output, "deck.pdf"});
    ASSERT_TRUE(cli.waitForFinished(300000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const std::filesystem::path book = (output + "/deck.mobi").toStdString();

    const MobiReader kf8(book, MobiPart::Kf8);
    ASSERT_TRUE(kf8.parsed());
    std::vector<std::string> labels;
    for (const MobiReader::NcxEntry& entry : kf8.ncx())
        labels.push_back(entry.label);
    EXPECT_EQ(labels, titles);
    // The slides at the screen's width, landscape kept.
    const std::vector<std::string> pictures = kf8.resources();
    ASSERT_EQ(pictures.size(), titles.size());
    for (const std::string& picture : pictures) {
        const auto [width, height] = JpegSize(picture);
        EXPECT_EQ(width, 1264);
        EXPECT_LT(height, width);
        EXPECT_LE(picture.size(), 1024u * 1024u);
    }
    EXPECT_EQ(kf8.markup().find("A point about"), std::string::npos) << "the slides' text is in their pictures";

    // The MOBI 6 part shows each slide, from a record of at most 127 KB.
    const MobiReader mobi6(book, MobiPart::Mobi6);
    ASSERT_TRUE(mobi6.loaded());
    const std::string text = mobi6.text();
    std::size_t shown = 0;
    for (std::size_t at = text.find("<img"); at != std::string::npos; at = text.find("<img", at + 1))
        ++shown;
    EXPECT_EQ(shown, titles.size());
    std::size_t smallest = SIZE_MAX;
    for (const std::string& record : mobi6.images())
        if (JpegSize(record).first > 0)
            smallest = std::min(smallest, record.size());
    EXPECT_LE(smallest, 127u * 1024u);
}

} // namespace
