// SPDX-License-Identifier: AGPL-3.0-or-later
// Writes the small documents that tests/fuzz/fuzz-pdfs.py mutates: PDFs that
// reach most of the engine (styles, colour spaces, rotated and clipped text,
// pictures with clips and soft masks, outlines, information, a page that
// cannot be loaded, a password) and an XPS and a CBZ archive.
//
// Usage: fuzz_pdf_seeds FOLDER
#include "tests/support/DocumentFixtures.h"

#include <cstdio>
#include <exception>
#include <string>

namespace
{

// Builds each document through the fixtures and saves it under a fixed name in the folder, so
// every run gives the same set of names. main passes its one argument on and turns an exception
// from here into an exit code. The blocks let each builder go once its file is saved.
void writeSeeds(const std::string& folder)
{
    using namespace fixtures;
    {
        PdfBuilder text;
        // The hex escapes are the two UTF-8 bytes of é. Each ends where it should because no hex
        // digit follows it; a letter from a to f there would be read into the escape.
        text.Info("Seed \xc3\xa9t\xc3\xa9", "Folvara Fuzz")
            .AddPage()
            .Text(72, 100, "Plain Helvetica text")
            .Text(72, 130, "Bold and red", {.font = "Helvetica-Bold", .size = 18, .color = Color::Rgb(1, 0, 0)})
            .Text(72, 160, "Cmyk Times", {.font = "Times-Roman", .color = Color::Cmyk(0, 1, 1, 0)})
            .Text(300, 400, "Turned", {.rotation = 90})
            .Text(72, 500, "Hidden layer", {.mode = TextMode::Invisible})
            .Text(72, 530, "Clipped", {.size = 30, .mode = TextMode::Clip})
            .AddPage(300, 400)
            .Text(20, 50, "Second page, Courier", {.font = "Courier", .size = 9})
            .Outline("One", 0)
            .Outline("One point one", 0, 1)
            .Outline("Two", 1);
        text.Save(folder + "/text.pdf");
    }
    {
        PdfBuilder pictures;
        pictures.AddPage().Text(72, 80, "Pictures");
        const int red = pictures.AddImage({});
        const int grey = pictures.AddImage({.width = 17, .height = 5, .color = Color::Gray(0.5f)});
        const int cmyk = pictures.AddImage({.width = 8, .height = 8, .color = Color::Cmyk(0, 0, 1, 0)});
        // The clip cuts the grey picture on all four sides: 8 units at the left, 52 at the right,
        // 5 at top and bottom. Red is drawn twice from one number.
        pictures.DrawImage(red, {72, 100, 272, 250})
            .DrawImage(grey, {72, 300, 172, 330}, {.clip = Box{80, 305, 120, 325}})
            .DrawImage(cmyk, {300, 300, 400, 400}, {.clip = std::nullopt, .inSoftMask = true})
            .DrawImage(red, {400, 500, 500, 600});
        pictures.Save(folder + "/pictures.pdf");
    }
    {
        // The broken page stands between two good ones, so a reader must get past it to reach the
        // last text.
        PdfBuilder broken;
        broken.AddPage().Text(72, 100, "Before").AddBrokenPage().AddPage().Text(72, 100, "After");
        broken.Save(folder + "/broken-page.pdf");
    }
    PdfBuilder().AddPage().Text(72, 100, "Locked").UserPassword("pw").Save(folder + "/locked.pdf");
    WriteLongDocument(folder + "/long.pdf", {.pages = 4, .linesPerPage = 20, .imagesPerPage = 1});
    WriteXps(folder + "/slides.xps", {.pages = 2});
    WriteCbz(folder + "/comic.cbz", 2, {.width = 30, .height = 20});
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Nothing here removes seeds saved before a failure, so exit code 1 can leave a partial set.
    try {
        writeSeeds(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot write the seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
