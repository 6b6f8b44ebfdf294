// SPDX-License-Identifier: AGPL-3.0-or-later
// mobibuild as the program calls it writes a joint book; --mobi6 writes
// MOBI 6 alone and --ebok changes the document type.
#include "TestPackage.h"
#include "tests/support/MobiReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// The environment variable wins only if mobibuild exists in that folder; otherwise the path fixed
// at build time is used.
std::string toolPath()
{
    if (const char* bin = std::getenv("FOLVARA_BIN_DIR");
        bin && std::filesystem::exists(std::filesystem::path(bin) / "mobibuild"))
        return (std::filesystem::path(bin) / "mobibuild").string();
    return MOBIBUILD_PATH;
}

// Runs the tool in the package folder: "content.opf" -c1 -o tmp.mobi, then
// `extra`. Returns the book's bytes, empty when the tool failed.
std::vector<std::uint8_t> runTool(TestPackage& package, const std::string& extra)
{
    package.write();
    // The cd makes content.opf and tmp.mobi resolve inside the package folder. extra is joined
    // directly to the file name, so it must begin with a space, as in " --mobi6 --ebok".
    const std::string command =
        "cd '" + package.folder().string() + "' && '" + toolPath() + "' \"content.opf\" -c1 -o tmp.mobi" + extra;
    // The two commands are joined by &&, so a failed cd also gives a non-zero status.
    if (std::system(command.c_str()) != 0)
        return {};
    const std::string book = TestPackage::readFile(package.folder() / "tmp.mobi");
    return std::vector<std::uint8_t>(book.begin(), book.end());
}

TEST(Kf8ToolTest, TheProgramsCallWritesAJointBook)
{
    TestPackage package;
    package.addPage("page-1.html", "<p>Joint by default</p>");
    const auto book = runTool(package, "");
    // Stops here when the tool failed, before the reader gets an empty book.
    ASSERT_FALSE(book.empty());
    MobiReader kf8(book, MobiPart::Kf8);
    ASSERT_TRUE(kf8.parsed());
    EXPECT_TRUE(mobi_is_hybrid(kf8.data()));
    // Without --ebok the document type is PDOC.
    EXPECT_EQ(kf8.exthText(EXTH_DOCTYPE), "PDOC");
    EXPECT_NE(kf8.documents().at(0).find("Joint by default"), std::string::npos);
}

TEST(Kf8ToolTest, SwitchesForMobi6AloneAndTheBookDocumentType)
{
    TestPackage package;
    package.addPage("page-1.html", "<p>Old readers only</p>");
    const auto book = runTool(package, " --mobi6 --ebok");
    ASSERT_FALSE(book.empty());
    // The KF8 part is asked for although the book has none; the reader then lands on the MOBI 6
    // part, as the version check below confirms.
    MobiReader reader(book, MobiPart::Kf8);
    ASSERT_TRUE(reader.parsed());
    EXPECT_FALSE(mobi_is_hybrid(reader.data()));
    EXPECT_EQ(*reader.data()->mh->version, 6u);
    EXPECT_EQ(*reader.data()->mh->header_length, 232u);
    EXPECT_EQ(reader.exthText(EXTH_DOCTYPE), "EBOK");
    EXPECT_NE(reader.documents().at(0).find("Old readers only"), std::string::npos);
}

TEST(Kf8ToolTest, HelpNamesTheSwitches)
{
    TestPackage package;
    const std::filesystem::path out = package.folder() / "help.txt";
    // Only standard output is redirected, so help printed to standard error would not be found.
    // The folder must already exist here, since this test does not call write().
    ASSERT_EQ(std::system(("'" + toolPath() + "' --help > '" + out.string() + "'").c_str()), 0);
    const std::string help = TestPackage::readFile(out);
    // The whole help text is printed when the switch is missing from it.
    EXPECT_NE(help.find("--mobi6"), std::string::npos) << help;
    EXPECT_NE(help.find("--ebok"), std::string::npos) << help;
}

} // namespace
