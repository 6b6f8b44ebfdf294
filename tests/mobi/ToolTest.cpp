// SPDX-License-Identifier: AGPL-3.0-or-later
// mobibuild run as the program runs it: a child process in the package
// folder, "content.opf" -c1 -o tmp.mobi. Its exit status, its one-line
// messages, and that "tmp.mobi" exists only after a successful build.
#include "BookSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Runs mobibuild in a child process inside a temporary package and checks what a caller sees: exit
// status, lines on standard error and files left in the folder. run() does the forking, collects
// the messages and returns them with the status as one result, which the tests compare with exact
// expected values. Most faulty packages are rows of one table, each with a function that prepares
// the package and the outcome it must lead to. Books that do get built are read back with libmobi
// or converted by mobitool, where it is installed.
struct ToolResult {
    // Stays -1 when no pipe could be made, and is -1 too when the child was ended by a signal; a
    // normal exit gives 0 to 255.
    int status = -1;
    std::string errors; // standard error
};

std::string toolPath()
{
    // The folder in the environment wins, but only if it really holds a mobibuild; otherwise the
    // path fixed at build time is used.
    if (const char* bin = std::getenv("FOLVARA_BIN_DIR");
        bin && std::filesystem::exists(std::filesystem::path(bin) / "mobibuild"))
        return (std::filesystem::path(bin) / "mobibuild").string();
    return MOBIBUILD_PATH;
}

// Runs `program` with `arguments` in `folder` and collects standard error.
ToolResult run(const std::filesystem::path& folder, const std::string& program,
               const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        // The copy on standard error stays open when the original end is closed below. Standard
        // output is not collected.
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        // The pointers lead into the caller's strings, which live until exec replaces the process.
        // execv takes pointers to non-const characters, hence the casts.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. 127 is what shells use for a command that cannot be run,
        // and it matches no status expected here.
        _exit(127);
    }
    // The parent has to close its own writing end, or read() would never report the end of the
    // data and the loop below would hang.
    close(pipeEnds[1]);
    ToolResult result;
    char buffer[4096];
    // Reads to the end before waiting: a child with more to say than the pipe holds would block in
    // its write while the parent blocked in waitpid.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.errors.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ToolResult runAsTheProgramDoes(const TestPackage& package)
{
    return run(package.folder(), toolPath(), {"content.opf", "-c1", "-o", "tmp.mobi"});
}

// Returns only lines that end in a line break: "a\nb\n" gives "a" and "b", and empty text gives no
// lines. A last line without its break is dropped, so a message lacking it does not match.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Files in the folder besides those the package itself has.
std::vector<std::string> leftovers(const TestPackage& package)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(package.folder())) {
        const std::string name = entry.path().filename().string();
        // Compares the file name alone, because the temporary folder's own path contains "mobi".
        // The finished tmp.mobi counts as well, so a successful build leaves exactly one name.
        if (name.find("mobi") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

TEST(ToolTest, BuildsTmpMobiThatMobitoolConvertsToEpub)
{
    TestPackage package;
    package.addFile("image-1.png", makePng(64, 48, "flat"), "image/png");
    package.addPage(
        "page-1.html",
        "<p><a id=\"page-1\"></a></p>\r\n<p><span class=\"s0\">Grüße \U0001F642</span></p>\r\n"
        "<div style=\"text-align:center;\"><img title=\"img\" alt=\"img\" src=\"image-1.png\" /></div>\r\n");
    package.addPage("page-2.html",
                    "<p><a id=\"page-2\"></a></p>\r\n<p><a href=\"page-1.html#page-1\">back</a></p>\r\n");
    package.write();

    const ToolResult result = runAsTheProgramDoes(package);
    EXPECT_EQ(result.status, 0) << result.errors;
    // A clean build must be silent, not just end with 0.
    EXPECT_EQ(result.errors, "");
    const std::filesystem::path book = package.folder() / "tmp.mobi";
    ASSERT_TRUE(std::filesystem::exists(book));
    EXPECT_EQ(leftovers(package), std::vector<std::string>{"tmp.mobi"});

    const std::string bytes = TestPackage::readFile(book);
    MobiReader reader(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(reader.loaded());
    // Characters of two and four UTF-8 bytes have to survive the way through the book.
    EXPECT_NE(reader.text().find("Grüße \U0001F642"), std::string::npos);

    // Skips only the conversion; the checks above have already run by then.
    if (!std::filesystem::exists("/usr/bin/mobitool"))
        GTEST_SKIP() << "mobitool (libmobi-tools) is not installed";
    const ToolResult epub =
        run(package.folder(), "/usr/bin/mobitool", {"-e", "-o", package.folder().string(), "tmp.mobi"});
    EXPECT_EQ(epub.status, 0) << epub.errors;
    EXPECT_TRUE(std::filesystem::exists(package.folder() / "tmp.epub"));
}

// Nested navigation, links between pages in both directions, a non-linear page and pictures in one
// book, so that mobitool has to resolve all of them together.
TEST(ToolTest, MobitoolConvertsARichBookAndRebuildsItsTableOfContents)
{
    if (!std::filesystem::exists("/usr/bin/mobitool"))
        GTEST_SKIP() << "mobitool (libmobi-tools) is not installed";
    TestPackage package;
    package.setStyles("h1 {font-size:20pt; color:#336699} p.note {font-size:9pt; font-style:italic; margin-top:1em}");
    package.addFile("image-1.png", makePng(300, 200, "text"), "image/png");
    package.addFile("image-2.png", makePng(120, 90, "noise"), "image/png");
    package.addPage("ch1.html", "<h1 id=\"top\">Première partie</h1><p>Text \u4e2d\u6587 \U0001F642 "
                                "<a href=\"ch2.html#s2\">forward</a></p><div><img src=\"image-1.png\" alt=\"a\"/></div>"
                                "<p id=\"s1\" class=\"note\">Note</p>");
    package.addPage("ch2.html", "<h1>Second</h1><p id=\"s2\">Back to <a href=\"ch1.html#s1\">the note</a></p>"
                                "<table><tr><td>cell</td><td><img src=\"image-2.png\" alt=\"b\"/></td></tr></table>");
    package.addPage("appendix.html", "<p>Appendix</p>", false);
    package.setNavigation({{"Part one", "ch1.html#top", {{"The note", "ch1.html#s1", {}}}},
                           {"Part two", "ch2.html", {{"Section 2", "ch2.html#s2", {}}}}});
    package.write();
    const ToolResult build = run(package.folder(), toolPath(), {"content.opf", "-c1", "-o", "tmp.mobi", "--mobi6"});
    ASSERT_EQ(build.status, 0) << build.errors;

    // A folder of its own, so the search for .ncx files below finds what mobitool wrote and not
    // the package's own toc.ncx.
    const std::filesystem::path out = package.folder() / "out";
    std::filesystem::create_directory(out);
    const ToolResult epub = run(package.folder(), "/usr/bin/mobitool", {"-e", "-o", out.string(), "tmp.mobi"});
    EXPECT_EQ(epub.status, 0) << epub.errors;
    EXPECT_TRUE(std::filesystem::exists(out / "tmp.epub"));
    // Here mobitool unpacks the book's source files, among them the table of contents it rebuilt.
    const ToolResult source = run(package.folder(), "/usr/bin/mobitool", {"-s", "-o", out.string(), "tmp.mobi"});
    ASSERT_EQ(source.status, 0) << source.errors;
    std::string ncx;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
        if (entry.path().extension() == ".ncx")
            ncx = TestPackage::readFile(entry.path());
    // Each search starts where the last label was found, so the labels must also appear in this
    // order, with children right after their parent.
    std::size_t at = 0;
    for (const char* label : {"Part one", "The note", "Part two", "Section 2"}) {
        const std::size_t found = ncx.find(std::string("<text>") + label + "</text>", at);
        EXPECT_NE(found, std::string::npos) << label << " in\n" << ncx;
        // A missing label leaves the position alone, so the labels after it are still checked.
        at = found == std::string::npos ? at : found;
    }
}

TEST(ToolTest, DefaultNameAndStoredTextWithMinusC0)
{
    TestPackage package;
    package.addPage("page-1.html", "<p>plain</p>");
    package.write();
    // Without -o the book takes the package document's name: content.opf becomes content.mobi.
    const ToolResult result = run(package.folder(), toolPath(), {"content.opf", "-c0"});
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::string bytes = TestPackage::readFile(package.folder() / "content.mobi");
    MobiReader reader(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(reader.loaded());
    EXPECT_EQ(reader.data()->rh->compression_type, MOBI_COMPRESSION_NONE);
}

// One faulty or unusual package and its expected outcome. In the table below, status 2 goes with
// no book, 1 with a warning and a book, and 0 with a book and no message.
struct BadInput {
    const char* name;
    // Also has to call write() if the package is to have its document at all; "no_package" leaves
    // that out on purpose.
    std::function<void(TestPackage&)> prepare;
    int status;
    std::vector<std::string> messages; // whole lines, in order
    bool bookWritten;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadInput. Failures then show the case's name instead of raw bytes.
void PrintTo(const BadInput& c, std::ostream* os)
{
    *os << c.name;
}

class BadInputTest : public ::testing::TestWithParam<BadInput>
{
};

TEST_P(BadInputTest, GivesItsMessageAndStatus)
{
    const BadInput& c = GetParam();
    TestPackage package;
    c.prepare(package);
    const ToolResult result = runAsTheProgramDoes(package);
    EXPECT_EQ(result.status, c.status);
    // Compares the whole list, so an extra, repeated or reordered message fails the case as well.
    EXPECT_EQ(linesOf(result.errors), c.messages);
    EXPECT_EQ(std::filesystem::exists(package.folder() / "tmp.mobi"), c.bookWritten);
    // Temporary files count too, as long as "mobi" is in their names.
    if (!c.bookWritten) {
        EXPECT_TRUE(leftovers(package).empty()) << "nothing half-written may stay";
    }
}

// Adds the page but does not call write(), so a case can still change the package first.
void onePage(TestPackage& package)
{
    package.addPage("page-1.html", "<p>text</p>");
}

// The function at the end makes the case name part of the test name, so names must be unique and
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        BadInput{"no_package",
                 [](TestPackage&) {},
                 2,
                 {"Error: content.opf: cannot read the package document (No such file or directory)"},
                 false},
        BadInput{"package_not_xml",
                 [](TestPackage& p) {
                     onePage(p);
                     p.write();
                     TestPackage::writeFile(p.opf(), "<package><manifest></package>");
                 },
                 2,
                 {"Error: content.opf: the package document is not well-formed XML (line 1: Opening and ending tag "
                  "mismatch: manifest line 1 and package)"},
                 false},
        BadInput{"missing_spine_document",
                 [](TestPackage& p) {
                     onePage(p);
                     p.write();
                     // Removed after write(), so the manifest and the spine still name it.
                     std::filesystem::remove(p.folder() / "page-1.html");
                 },
                 2,
                 {"Error: page-1.html: cannot read the document (No such file or directory)"},
                 false},
        BadInput{"ill_formed_xhtml",
                 [](TestPackage& p) {
                     p.addPage("page-1.html", "<p>open <b>bold</p>");
                     p.write();
                 },
                 2,
                 {"Error: page-1.html: the document is not well-formed XHTML (line 10: Opening and ending tag "
                  "mismatch: b line 10 and p)"},
                 false},
        BadInput{"empty_spine",
                 [](TestPackage& p) { p.write(); },
                 2,
                 {"Error: content.opf: the spine lists no documents; there is nothing to build"},
                 false},
        BadInput{"spine_document_of_unknown_type",
                 [](TestPackage& p) {
                     onePage(p);
                     p.write();
                     std::string opf = TestPackage::readFile(p.opf());
                     // 21 is the length of "application/xhtml+xml". The first match is the page's
                     // manifest entry, since the NCX has a different type.
                     opf.replace(opf.find("application/xhtml+xml"), 21, "text/plain");
                     TestPackage::writeFile(p.opf(), opf);
                 },
                 2,
                 {"Error: page-1.html: spine document has media type 'text/plain', which cannot be read"},
                 false},
        BadInput{"broken_image",
                 [](TestPackage& p) {
                     // The PNG signature and header chunk take 33 bytes, so the first 100 keep the
                     // size readable and cut off within the pixel data.
                     p.addFile("image-1.png", makePng(32, 32, "noise").substr(0, 100), "image/png");
                     p.addPage("page-1.html", "<p>see</p><div><img src=\"image-1.png\" alt=\"img\"/></div>");
                     p.write();
                 },
                 1,
                 {"Warning: image-1.png: cannot decode the picture (the file ends before the picture does); the "
                  "picture is left out"},
                 true},
        BadInput{"missing_image",
                 [](TestPackage& p) {
                     // Both the manifest and the page name the picture, yet one message is
                     // expected.
                     p.addMissing("image-1.png", "image/png");
                     p.addPage("page-1.html", "<p>see</p><div><img src=\"image-1.png\" alt=\"img\"/></div>");
                     p.write();
                 },
                 1,
                 {"Warning: image-1.png: cannot read the picture (No such file or directory); it is left out"},
                 true},
        BadInput{"unknown_media_type",
                 [](TestPackage& p) {
                     onePage(p);
                     // No page refers to this file; being in the manifest is enough for the
                     // warning.
                     p.addFile("data.bin", "xyz", "application/x-something");
                     p.write();
                 },
                 1,
                 {"Warning: data.bin: unknown media type 'application/x-something'; the file is left out"},
                 true},
        BadInput{"picture_outside_the_package",
                 [](TestPackage& p) {
                     // No file is created at that path: the message must be about where the path
                     // leads, not about a file that is absent.
                     p.addPage("page-1.html", "<p>see</p><div><img src=\"../secret.png\" alt=\"img\"/></div>");
                     p.write();
                 },
                 1,
                 {"Warning: page-1.html: picture '../secret.png' lies outside the package folder and is left out"},
                 true},
        BadInput{"missing_ncx",
                 [](TestPackage& p) {
                     onePage(p);
                     p.write();
                     // Unlike a lost page, a lost table of contents costs only a warning.
                     std::filesystem::remove(p.folder() / "toc.ncx");
                 },
                 1,
                 {"Warning: toc.ncx: cannot read the table of contents (No such file or directory); the book has none"},
                 true},
        BadInput{
            "missing_style_sheet",
            [](TestPackage& p) {
                onePage(p);
                p.write();
                std::filesystem::remove(p.folder() / "styles.css");
            },
            1,
            {"Warning: styles.css: cannot read the style sheet (No such file or directory); its styles are left out"},
            true},
        BadInput{"entity_declaration",
                 [](TestPackage& p) {
                     onePage(p);
                     // The page is then replaced by one with the entity on its third line, the
                     // line the message names. Expanded, the two attributes would hold 2000 and
                     // 1000 characters.
                     p.write();
                     // A few bytes that would grow to megabytes in every attribute naming them.
                     TestPackage::writeFile(p.folder() / "page-1.html",
                                            "<?xml version=\"1.0\"?>\n<!DOCTYPE html [\n<!ENTITY big \"" +
                                                std::string(1000, 'x') +
                                                "\">\n]>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head/>"
                                                "<body><p class=\"&big;&big;\" title=\"&big;\">text</p></body></html>");
                 },
                 2,
                 {"Error: page-1.html: the document is not well-formed XHTML (line 3: declares the entity 'big'; files "
                  "that declare entities are refused)"},
                 false},
        BadInput{"parser_message_with_a_line_break",
                 [](TestPackage& p) {
                     // 0xE9 starts a UTF-8 sequence of three bytes, but "<" cannot continue it.
                     // The message shows that byte and the next three, "</p", and must arrive as
                     // one line.
                     p.addPage("page-1.html", "<p>caf\xE9</p>");
                     p.write();
                 },
                 2,
                 {"Error: page-1.html: the document is not well-formed XHTML (line 10: Input is not proper UTF-8, "
                  "indicate encoding ! Bytes: 0xE9 0x3C 0x2F 0x70)"},
                 false},
        BadInput{"style_sheet_linked_to_an_outside_file",
                 [](TestPackage& p) {
                     onePage(p);
                     p.write();
                     // create_symlink fails when the name is taken, so the real file has to go
                     // first. The link's target exists on Unix systems, so the refusal is about
                     // its place and not about a missing file.
                     std::filesystem::remove(p.folder() / "styles.css");
                     std::filesystem::create_symlink("/etc/passwd", p.folder() / "styles.css");
                 },
                 1,
                 {"Warning: styles.css: cannot read the style sheet (it leads to '/etc/passwd', outside the package "
                  "folder); its styles are left out"},
                 true},
        BadInput{"picture_linked_to_an_outside_file",
                 [](TestPackage& p) {
                     // The empty content only serves to get a manifest entry; the file is swapped
                     // for a link after write().
                     p.addFile("image-1.png", "", "image/png");
                     p.addPage("page-1.html", "<p>see</p><div><img src=\"image-1.png\" alt=\"img\"/></div>");
                     p.write();
                     std::filesystem::remove(p.folder() / "image-1.png");
                     std::filesystem::create_symlink("/etc/passwd", p.folder() / "image-1.png");
                 },
                 1,
                 {"Warning: image-1.png: cannot read the picture (it leads to '/etc/passwd', outside the package "
                  "folder); it is left out"},
                 true},
        BadInput{"style_sheet_linked_inside_the_package",
                 [](TestPackage& p) {
                     onePage(p);
                     p.write();
                     std::filesystem::rename(p.folder() / "styles.css", p.folder() / "real.css");
                     // A relative target is resolved from the link's own folder, so this one stays
                     // inside the package and must be accepted without a message. real.css is not
                     // in the manifest, and that raises no warning either.
                     std::filesystem::create_symlink("real.css", p.folder() / "styles.css");
                 },
                 0,
                 {},
                 true},
        BadInput{
            "style_sheet_is_a_fifo",
            [](TestPackage& p) {
                onePage(p);
                p.write();
                std::filesystem::remove(p.folder() / "styles.css");
                // Opening a FIFO for reading normally blocks until someone writes to it. A builder
                // that opened it that way would hang here, since nothing ever writes.
                ASSERT_EQ(mkfifo((p.folder() / "styles.css").c_str(), 0600), 0);
            },
            1,
            {"Warning: styles.css: cannot read the style sheet (it is not a regular file); its styles are left out"},
            true},
        BadInput{"spine_document_is_a_folder",
                 [](TestPackage& p) {
                     onePage(p);
                     p.write();
                     std::filesystem::remove(p.folder() / "page-1.html");
                     // A folder can often be opened like a file and fails only on reading, so it
                     // has its own case and its own wording.
                     std::filesystem::create_directory(p.folder() / "page-1.html");
                 },
                 2,
                 {"Error: page-1.html: cannot read the document (it is a folder)"},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolTest, HighCompressionIsRefusedClearly)
{
    TestPackage package;
    onePage(package);
    package.write();
    const ToolResult result = run(package.folder(), toolPath(), {"content.opf", "-c2", "-o", "tmp.mobi"});
    EXPECT_EQ(result.status, 2);
    // The complete output, line break included, so nothing else may be printed.
    EXPECT_EQ(result.errors,
              "Error: content.opf: -c2 (high compression) is not supported by this builder; use -c1 or -c0\n");
    EXPECT_FALSE(std::filesystem::exists(package.folder() / "tmp.mobi"));
}

TEST(ToolTest, UsageErrorsExitWithTwo)
{
    // Without write() the folder stays empty; the arguments alone are under test.
    TestPackage package;
    // No arguments, an unknown option, and -o without the name that should follow it.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{}, {"content.opf", "-x"}, {"content.opf", "-o"}}) {
        const ToolResult result = run(package.folder(), toolPath(), arguments);
        EXPECT_EQ(result.status, 2);
        // With a start position of 0, rfind can match only at the beginning, so this tests the
        // prefix and leaves the rest of the wording open.
        EXPECT_EQ(result.errors.rfind("Error: ", 0), 0u) << result.errors;
    }
}

} // namespace
