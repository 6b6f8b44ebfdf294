// SPDX-License-Identifier: AGPL-3.0-or-later
// Shows the window converting two documents and saves a picture of it once
// the batch is over: the first row shows its MOBI file's link, the second
// why it failed, and the status bar sums the batch up. Runs under a
// throw-away HOME; scripts/screenshot.sh runs it under Xvfb.
//
// Usage: folvara_screenshot OUTPUT.png
#include "app/BuilderToolFile.h"
#include "app/ConvertPDF.h"
#include "app/EmbeddedTool.h"
#include "app/OptionSettings.h"
#include "app/Translations.h"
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

constexpr int kGiveUpMs = 300000;
// Long enough for the summary to say more than "0 s".
constexpr int kPages = 120;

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
    // In the user's language, as the program shows itself.
    folvara::app::InstallTranslations(application);

    const QDir documents(environment.MakeFolder(QStringLiteral("Documents/Reading list")));
    COptionSettings settings;
    settings.OutputPath = environment.MakeFolder(QStringLiteral("Documents/Kindle"));
    settings.Save();
    const QString good = documents.filePath(QStringLiteral("Field Guide to Mosses.pdf"));
    fixtures::WriteLongDocument(good.toStdString(), {.pages = kPages, .imagesPerPage = 1});
    const QString damaged = documents.filePath(QStringLiteral("Annual Report 2025.pdf"));
    fixtures::WriteDamagedFile(damaged.toStdString());

    CMainFrame frame(QStringLiteral(FOLVARA_SOURCE_SKIN));
    frame.View().AddFiles({good, damaged});
    frame.show();

    int exitCode = 1;
    CConvertPDF& controller = frame.Controller();
    QObject::connect(&controller, &CConvertPDF::RunFinished, &frame, [&] {
        // Once the summary has been drawn.
        QTimer::singleShot(300, &frame, [&] {
            const QPixmap picture = frame.screen()->grabWindow(frame.winId());
            if (picture.save(target, "PNG")) {
                std::printf("%s\n", qPrintable(target));
                exitCode = 0;
            } else {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            }
            frame.close();
        });
    });
    QTimer::singleShot(kGiveUpMs, &frame, &CMainFrame::close);
    QTimer::singleShot(500, &frame, [&] { frame.OnCommand(ID_CONVERT); });
    QApplication::exec();
    return exitCode;
}
