// SPDX-License-Identifier: AGPL-3.0-or-later
// Draws the real window halfway through a real batch and saves the picture:
// the first document converted (its book's name as a link), a protected one
// waiting for its password while the others go on, the third being
// converted under its progress bar, the fourth waiting, and the status bar
// counting the files done. Runs under a throw-away HOME on the offscreen
// platform (scripts/screenshot.sh); the password question, a dialog of its
// own, is not in the picture.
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
#include <QTimer>

#include <cstdio>

namespace
{

constexpr int kGiveUpMs = 300000;
// Long enough for its bar to be caught halfway.
constexpr int kPages = 240;
// The row being converted when the picture is taken.
constexpr int kRunningRow = 2;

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
    const QString atlas = documents.filePath(QStringLiteral("Pocket Atlas.pdf"));
    fixtures::WriteLongDocument(atlas.toStdString(), {.pages = 2});
    const QString locked = documents.filePath(QStringLiteral("Annual Report 2025.pdf"));
    fixtures::PdfBuilder().AddPage().Text(72, 100, "Figures").UserPassword("ledger").Save(locked.toStdString());
    const QString guide = documents.filePath(QStringLiteral("Field Guide to Mosses.pdf"));
    fixtures::WriteLongDocument(guide.toStdString(), {.pages = kPages, .imagesPerPage = 1});
    const QString notes = documents.filePath(QStringLiteral("Trail Notes.pdf"));
    fixtures::WriteLongDocument(notes.toStdString(), {.pages = 3});

    CMainFrame frame(QStringLiteral(FOLVARA_SOURCE_SKIN));
    frame.View().AddFiles({atlas, locked, guide, notes});
    frame.show();

    int exitCode = 1;
    bool taken = false;
    CConvertPDF& controller = frame.Controller();
    QObject::connect(&controller, &CConvertPDF::ConvertProgress, &frame, [&](int index, int pagesDone) {
        if (taken || index != kRunningRow || pagesDone < kPages / 2)
            return;
        taken = true;
        const QPixmap picture = frame.grab();
        if (picture.save(target, "PNG")) {
            std::printf("%s\n", qPrintable(target));
            exitCode = 0;
        } else {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
        }
        // Leaving stops the run. exit(), not quit(): quit() closes the
        // window first, and closing during a run asks the user.
        QTimer::singleShot(0, &application, [&exitCode] { QCoreApplication::exit(exitCode); });
    });
    QTimer::singleShot(kGiveUpMs, &application, [] { QCoreApplication::exit(1); });
    QTimer::singleShot(500, &frame, [&] { frame.OnCommand(ID_CONVERT); });
    QApplication::exec();
    return exitCode;
}
