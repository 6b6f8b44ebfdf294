// Shows the window converting three documents and saves a picture of it
// once the second one is half done: the first row then shows its MOBI
// file's link, the second the progress bar, the third waits. Runs under a
// throw-away HOME; scripts/screenshot.sh runs it under Xvfb.
//
// Usage: folvara_screenshot OUTPUT.png
#include "app/BuilderToolFile.h"
#include "app/ConvertPDF.h"
#include "app/EmbeddedTool.h"
#include "app/OptionSettings.h"
#include "res/Commands.h"
#include "ui/FolvaraView.h"
#include "ui/MainFrame.h"

#include "tests/support/DocumentFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace
{

constexpr int kLongDocumentPages = 600;
constexpr int kGiveUpMs = 300000;

void WriteShortDocument(const QString& path, const std::string& title)
{
    fixtures::PdfBuilder pdf;
    for (int page = 1; page <= 3; ++page)
        pdf.AddPage().Text(72, 100, title + ", page " + std::to_string(page));
    pdf.Save(path.toStdString());
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: folvara_screenshot OUTPUT.png\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    TestEnvironment environment;
    CBuilderToolFile builderTool(EmbeddedToolImage());
    QApplication application(argc, argv);

    const QDir documents(environment.MakeFolder(QStringLiteral("Documents/Reading list")));
    COptionSettings settings;
    settings.OutputPath = environment.MakeFolder(QStringLiteral("Documents/Kindle"));
    settings.Save();
    const QString first = documents.filePath(QStringLiteral("Annual Report 2025.pdf"));
    const QString second = documents.filePath(QStringLiteral("Field Guide to Mosses.pdf"));
    const QString third = documents.filePath(QStringLiteral("Sourdough Recipes.pdf"));
    WriteShortDocument(first, "Annual Report 2025");
    fixtures::WriteLongDocument(second.toStdString(), {.pages = kLongDocumentPages, .imagesPerPage = 1});
    WriteShortDocument(third, "Sourdough Recipes");

    CMainFrame frame(QStringLiteral(FOLVARA_SOURCE_SKIN));
    frame.View().AddFiles({first, second, third});
    frame.show();

    int exitCode = 1;
    bool taken = false;
    CConvertPDF& controller = frame.Controller();
    QObject::connect(&controller, &CConvertPDF::ConvertProgress, &frame, [&](int row, int pagesDone) {
        if (taken || row != 1 || pagesDone < kLongDocumentPages / 2)
            return;
        taken = true;
        const QPixmap picture = frame.screen()->grabWindow(frame.winId());
        if (picture.save(target, "PNG")) {
            std::printf("%s\n", qPrintable(target));
            exitCode = 0;
        } else {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
        }
        frame.close();
    });
    QObject::connect(&controller, &CConvertPDF::RunFinished, &frame, [&] {
        if (!taken) {
            std::fprintf(stderr, "the run ended before the picture was taken\n");
            frame.close();
        }
    });
    QTimer::singleShot(kGiveUpMs, &frame, &CMainFrame::close);
    QTimer::singleShot(500, &frame, [&] { frame.OnCommand(ID_CONVERT); });
    QApplication::exec();
    return exitCode;
}
