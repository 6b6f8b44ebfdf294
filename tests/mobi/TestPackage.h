// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// A small OEBPS package written into a fresh temporary folder, shaped like
// the packages the program writes (XHTML 1.1 pages, styles.css, toc.ncx,
// content.opf), with knobs for the cases the tests need.
#include <filesystem>
#include <string>
#include <vector>

struct TestNavPoint {
    std::string label;
    std::string src;
    std::vector<TestNavPoint> children;
};

class TestPackage
{
  public:
    TestPackage();
    ~TestPackage();
    TestPackage(const TestPackage&) = delete;
    TestPackage& operator=(const TestPackage&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path opf() const { return folder_ / "content.opf"; }

    // A page file with the usual header, `body` as its body content, in the
    // spine and the manifest. Returns its name.
    std::string addPage(const std::string& name, const std::string& body, bool linear = true);
    // A file in the manifest only.
    void addFile(const std::string& name, const std::string& content, const std::string& mediaType);
    // A manifest entry whose file is not written.
    void addMissing(const std::string& name, const std::string& mediaType);
    void setStyles(const std::string& css) { styles_ = css; }
    void setTitle(const std::string& title) { title_ = title; }
    void setAuthor(const std::string& author) { author_ = author; }
    // The NCX; by default one entry per page file, as the program writes it.
    void setNavigation(std::vector<TestNavPoint> points)
    {
        navigation_ = std::move(points);
        customNavigation_ = true;
    }
    void setCover(const std::string& manifestId) { cover_ = manifestId; }
    // The spine's page-progression-direction ("rtl"); none by default.
    void setPageProgression(const std::string& direction) { pageProgression_ = direction; }

    // Writes styles.css, toc.ncx and content.opf. Call after the pages.
    void write();

    static std::string readFile(const std::filesystem::path& path);
    static void writeFile(const std::filesystem::path& path, const std::string& content);

  private:
    struct Item {
        std::string id, name, mediaType;
        bool spine = false;
        bool linear = true;
    };
    std::filesystem::path folder_;
    std::vector<Item> items_;
    std::string styles_;
    std::string title_ = "Test Book";
    std::string author_ = "Ann Author";
    std::string cover_;
    std::string pageProgression_;
    std::vector<TestNavPoint> navigation_;
    bool customNavigation_ = false;
};

// A PNG file of `width` x `height` pixels; `pattern` picks the pixels:
// "flat" one colour, "noise" random colours (incompressible), "text" black
// strokes on white, "alpha" half-transparent red.
std::string makePng(int width, int height, const std::string& pattern);
