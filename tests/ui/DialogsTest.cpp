// SPDX-License-Identifier: AGPL-3.0-or-later
// The settings dialog (first start, OK with good and bad folders, Cancel,
// Open, folder completion) and the about dialog (texts, link).
#include "app/ConvertFailure.h"
#include "app/OptionSettings.h"
#include "app/Translations.h"
#include "ui/AboutDlg.h"
#include "ui/FolderCompleter.h"
#include "ui/HyperLink.h"
#include "ui/OptionSettingDlg.h"
#include "ui/ProductVersion.h"
#include "ui/ProgramLinks.h"

#include "tests/ui/DesktopRecorder.h"
#include "tests/ui/MessageBoxAnswer.h"
#include "tests/ui/UiTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTranslator>

namespace
{

// Drives the settings and about dialogs through their own widgets and checks what reaches the
// screen, the settings store and the desktop. Qt Test runs the slots in the order they are
// declared, and they share the stored settings and m_root, so the first-start test must stay
// first, and later tests of the settings save known values before they open the dialog. Message
// box answers and the desktop recorder are set up before the click that needs them. The tests of
// language and palette change the whole application and put it back at the end.
QString StoredOutputPath()
{
    // Reads the key straight from the store, so the check does not lean on COptionSettings to load
    // what it saved. A missing key gives an empty string.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantrelle"),
                     QStringLiteral("Folvara"))
        .value(QStringLiteral("Output Path"))
        .toString();
}

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

  private:
    // One folder for the whole run, removed with the test object. Tests that make things in it use
    // names of their own.
    QTemporaryDir m_root;

  private slots:
    // Runs first, before any test saves settings.
    void firstStartShowsTheDefaults()
    {
        COptionSettingDlg dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
        QVERIFY(!dialog.IgnoreImagesBox()->isChecked());
        QVERIFY(!dialog.IgnoreFontSizeBox()->isChecked());
        QVERIFY(!dialog.IgnoreFontColorBox()->isChecked());
        QVERIFY(!dialog.KeepLinesBox()->isChecked());
        QString defaultFolder;
        // The default depends on the user's folders, so it is asked for, not written out here. The
        // same goes for the number of files at once below.
        GetDefaultOutputFolder(defaultFolder);
        QCOMPARE(dialog.OutputPathEdit()->text(), defaultFolder);
        QCOMPARE(dialog.IgnoreImagesBox()->text(), QStringLiteral("Ignore images"));
        QCOMPARE(dialog.IgnoreFontSizeBox()->text(), QStringLiteral("Ignore font size"));
        QCOMPARE(dialog.IgnoreFontColorBox()->text(), QStringLiteral("Ignore font color"));
        QCOMPARE(dialog.KeepLinesBox()->text(), QStringLiteral("Keep the PDF's line breaks"));
        QCOMPARE(dialog.BrowseButton()->text(), QStringLiteral("&Browse..."));
        QCOMPARE(dialog.OpenButton()->text(), QStringLiteral("&Open"));
        QVERIFY(dialog.OkButton()->isDefault());
        QCOMPARE(dialog.FilesAtOnceBox()->value(), DefaultFilesAtOnce());
        QCOMPARE(dialog.FilesAtOnceBox()->maximum(), kMostFilesAtOnce);
        QVERIFY(!dialog.FilesAtOnceBox()->toolTip().isEmpty());
    }

    void okMakesTheFolderOrWarnsAndSavesNothing_data()
    {
        QTest::addColumn<QString>("typed"); // relative to the case's folder unless it starts with "~"
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("reason"); // in the warning, after the path
        QTest::newRow("new folder, parent exists") << "books" << true << "";
        QTest::newRow("existing folder") << "." << true << "";
        QTest::newRow("nested new folders") << "shelf/top/books" << true << "";
        // The tilde is typed as it stands, so this row passes only if the dialog itself turns it
        // into the home folder.
        QTest::newRow("home folder") << "~/x/y" << true << "";
        QTest::newRow("a file is there") << "plain-file" << false << "plain-file: not a folder";
        // Here the file stands where a parent folder is needed, so the reason comes from the
        // system's error text, unlike the row above.
        QTest::newRow("a file is in the way") << "plain-file/books" << false << "plain-file/books: Not a directory";
        QTest::newRow("nothing typed") << "" << false << "no folder named";
    }

    void okMakesTheFolderOrWarnsAndSavesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, reason);
        // Each row gets a folder named after its tag, so a folder made by one row cannot help the
        // next.
        const QString caseFolder = QDir(m_root.path()).filePath(QString::fromLatin1(QTest::currentDataTag()));
        QDir().mkpath(caseFolder);
        // Opening for writing is enough to create the empty file; the temporary QFile closes it at
        // the end of the statement. Two rows trip over it.
        QFile(QDir(caseFolder).filePath(QStringLiteral("plain-file"))).open(QIODevice::WriteOnly);
        // path is what the dialog should end up with: "~/x/y" becomes the home path plus "/x/y",
        // "." becomes the case's folder itself, and an empty entry stays empty.
        QString path;
        if (typed.startsWith(u'~'))
            path = QDir::homePath() + typed.mid(1);
        else if (!typed.isEmpty())
            path = QDir::cleanPath(QDir(caseFolder).filePath(typed));
        // The stored values differ from what is entered below, so a save, or the lack of one, can
        // be seen afterwards.
        COptionSettings before;
        before.IgnoreImages = false;
        before.OutputPath = m_root.path();
        before.Save();

        COptionSettingDlg dialog(nullptr);
        dialog.show();
        dialog.IgnoreImagesBox()->setChecked(true);
        dialog.IgnoreFontColorBox()->setChecked(true);
        dialog.FilesAtOnceBox()->setValue(1);
        // Only the tilde and the empty entry go in as typed. The others go in as absolute paths,
        // since a relative one would depend on the working directory.
        dialog.OutputPathEdit()->setText(typed.startsWith(u'~') || typed.isEmpty() ? typed : path);
        // The answer has to be waiting before the click: a modal warning would keep mouseClick
        // from returning until someone closed it.
        std::shared_ptr<MessageBoxAnswer> answer = AnswerNextMessageBox(QMessageBox::Ok);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

        // The box must show in the refused rows and must not in the accepted ones.
        QCOMPARE(answer->shown, !accepted);
        // Made after the click, so it holds what is in the store now and not the values of before.
        const COptionSettings stored;
        if (accepted) {
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(StoredOutputPath(), path);
            QVERIFY(stored.IgnoreImages);
            // This box was not touched. Checking it between two that were shows that no choice is
            // saved under another's name.
            QVERIFY(!stored.IgnoreFontSize);
            QVERIFY(stored.IgnoreFontColor);
            QCOMPARE(stored.FilesAtOnce, 1);
            return;
        }
        // The path and the reason, then what to do.
        const QStringList lines = answer->text.split(u'\n');
        QCOMPARE(lines.size(), 3);
        // An empty path is shown as a pair of quotes, so the message does not end in a bare space
        // and colon.
        QCOMPARE(lines[0], QStringLiteral("Failed to create output path %1:").arg(path.isEmpty() ? "\"\"" : path));
        // Only the end of the line is compared. For "plain-file" it must end in "plain-file: not a
        // folder.", whatever folder comes before it.
        QVERIFY2(lines[1].endsWith(reason + u'.'), qPrintable(lines[1]));
        QCOMPARE(lines[2], QStringLiteral("Please input a valid path."));
        QCOMPARE(answer->title, QStringLiteral("Folvara"));
        QCOMPARE(answer->icon, QMessageBox::Warning);
        // After a refusal the dialog stays open so that the path can be corrected, which is also
        // why Cancel can still be clicked below.
        QVERIFY(dialog.isVisible());
        // Nothing is saved: Cancel now leaves the settings as they were.
        QCOMPARE(StoredOutputPath(), m_root.path());
        QVERIFY(!stored.IgnoreImages);
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        QCOMPARE(COptionSettings().OutputPath, m_root.path());
    }

    void cancelSavesNothing()
    {
        COptionSettings before;
        before.IgnoreFontSize = false;
        before.OutputPath = m_root.path();
        before.Save();
        COptionSettingDlg dialog(nullptr);
        dialog.show();
        // Both a box and the path are changed, so that Cancel has something to throw away.
        dialog.IgnoreFontSizeBox()->setChecked(true);
        dialog.OutputPathEdit()->setText(QDir(m_root.path()).filePath(QStringLiteral("elsewhere")));
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        const COptionSettings after;
        QVERIFY(!after.IgnoreFontSize);
        QCOMPARE(after.OutputPath, m_root.path());
        // Cancel must leave the disk alone as well as the settings: the typed folder is not made.
        QVERIFY(!QFileInfo::exists(QDir(m_root.path()).filePath(QStringLiteral("elsewhere"))));
    }

    void openShowsTheTypedFolder()
    {
        COptionSettings settings;
        // The saved folder differs from the typed one, so the check below shows that Open goes by
        // the text in the field.
        settings.OutputPath = m_root.path();
        settings.Save();
        const QString typed = QDir(m_root.path()).filePath(QStringLiteral("typed"));
        QDir().mkpath(typed);
        // Takes over the file and web schemes while it lives, so it must exist before the click or
        // a real file manager would start.
        DesktopRecorder desktop;
        COptionSettingDlg dialog(nullptr);
        dialog.OutputPathEdit()->setText(typed);
        QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(typed)});

        // A folder not made yet is not opened; the user is told why.
        dialog.OutputPathEdit()->setText(QStringLiteral("/typed/but/not/made"));
        const auto answer = AnswerNextMessageBox(QMessageBox::Ok);
        QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton);
        QVERIFY(answer->shown);
        QCOMPARE(answer->text, QStringLiteral("The folder /typed/but/not/made does not exist yet: OK makes it."));
        // Still the one address from the first click; the refused folder added none.
        QCOMPARE(desktop.opened.size(), 1);
        // Looks at the topmost part of the path, so that even a parent made on the way would be
        // noticed.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/typed")));
    }

    void scanTextAndPagesAsPicturesShowAndSaveTheSettings()
    {
        COptionSettings before;
        before.OutputPath = m_root.path();
        before.UseScanText = false;
        // Saved with one value and changed to another further down, so that both showing and
        // saving are tested.
        before.PagesAsPictures = PagesAsPicturesAlways;
        before.Save();
        COptionSettingDlg dialog(nullptr);
        dialog.show();
        QCOMPARE(dialog.ScanTextBox()->text(), QStringLiteral("Use the text of scanned pages"));
        QVERIFY(!dialog.ScanTextBox()->toolTip().isEmpty());
        QVERIFY(!dialog.PagesAsPicturesBox()->toolTip().isEmpty());
        QCOMPARE(dialog.PagesAsPicturesBox()->count(), 3);
        QCOMPARE(dialog.PagesAsPicturesBox()->itemText(0), QStringLiteral("automatic"));
        // The choice is compared by the data behind the item, not by its text or position.
        QCOMPARE(dialog.PagesAsPicturesBox()->currentData().toInt(), PagesAsPicturesAlways);
        dialog.ScanTextBox()->setChecked(true);
        // findData looks the item up by its value, so this line holds even if the items are put in
        // another order.
        dialog.PagesAsPicturesBox()->setCurrentIndex(dialog.PagesAsPicturesBox()->findData(PagesAsPicturesNever));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        const COptionSettings after;
        QVERIFY(after.UseScanText);
        QCOMPARE(after.PagesAsPictures, PagesAsPicturesNever);
    }

    // Special folders hold files that block whoever reads them (/proc/kmsg):
    // typing returns at once, and the folders come without opening a file.
    void theCompleterListsOnlyFoldersAndNeverHoldsUpTheWindow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // /proc/self is a symbolic link to a folder, so the row also checks that such links are
        // listed.
        QTest::newRow("/proc") << "/proc/"
                               << "/proc/self";
        QTest::newRow("/dev") << "/dev/"
                              << "/dev/shm";
        // FOLDER is a placeholder which the test replaces in both columns: "FOLDER/sub" becomes
        // the path of the folder "completed" in m_root, plus "/sub".
        QTest::newRow("a folder of files") << "FOLDER/"
                                           << "FOLDER/sub";
    }

    void theCompleterListsOnlyFoldersAndNeverHoldsUpTheWindow()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const QString folder = QDir(m_root.path()).filePath(QStringLiteral("completed"));
        QDir().mkpath(folder + QStringLiteral("/sub"));
        // A file beside the subfolder, so that a completer which listed everything would be caught
        // by the last loop.
        QFile(folder + QStringLiteral("/file.pdf")).open(QIODevice::WriteOnly);
        typed.replace(QStringLiteral("FOLDER"), folder);
        expected.replace(QStringLiteral("FOLDER"), folder);
        // /proc and /dev/shm are not there on every system; the row is skipped then, not failed.
        if (!QFileInfo(expected).isDir())
            QSKIP("this machine has no such folder");
        COptionSettingDlg dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* edit = dialog.OutputPathEdit();
        // The field starts out with the stored path, and the typed text would be added to it.
        edit->clear();
        edit->setFocus();
        auto* completer = qobject_cast<CFolderCompleter*>(edit->completer());
        QVERIFY(completer);
        // The spy has to be connected before the typing starts, or a quick listing could go
        // unseen.
        QSignalSpy listed(completer, &CFolderCompleter::FoldersListed);

        QElapsedTimer clock;
        clock.start();
        QTest::keyClicks(edit, typed);
        // There are two limits: the typing itself must be over within a second, while the listing
        // may take up to ten seconds because it must not block the window.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(listed.wait(10000));
        const QStringList completions = qobject_cast<QStringListModel*>(completer->model())->stringList();
        QVERIFY2(completions.contains(expected), qPrintable(completions.join(u' ')));
        // isFile follows links, so a link to a regular file counts as a file here too.
        for (const QString& path : completions)
            QVERIFY2(!QFileInfo(path).isFile(), qPrintable(path));
    }

    void aboutShowsVersionCopyrightLicenceAndLinks()
    {
        DesktopRecorder desktop;
        CAboutDlg dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About Folvara"));
        QCOMPARE(dialog.VersionLabel()->text(), QStringLiteral("Vantrelle Folvara. Version 2.1.0"));
        QVERIFY(dialog.CopyrightLabel()->text().contains(GetYearRange()));
        const QLabel* banner = dialog.findChild<QLabel*>(QStringLiteral("banner"));
        QVERIFY(banner);
        // A missing or broken picture would give an empty pixmap, so the size also shows that the
        // banner was loaded.
        QCOMPARE(banner->pixmap().size(), QSize(474, 80));

        CHyperLink* link = dialog.HomepageLink();
        QCOMPARE(link->text(), HomepageAddress());
        // Plain blue is what links have under a light palette; the palette test at the end covers
        // the dark case.
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl(HomepageAddress())});
        // Following the link must not close the dialog, and the second link below needs it open.
        QVERIFY(dialog.isVisible());

        QVERIFY(dialog.LicenceLabel()->text().contains(QStringLiteral("GNU Affero General Public License")));
        QVERIFY(dialog.LicenceLabel()->isVisible());
        CHyperLink* source = dialog.SourceCodeLink();
        QCOMPARE(source->text(), QStringLiteral("Source code"));
        QVERIFY(source->isVisible());
        QTest::mouseClick(source, Qt::LeftButton);
        // The recorder keeps the first address, so the second click makes two and the new one is
        // last.
        QCOMPARE(desktop.opened.size(), 2);
        QCOMPARE(desktop.opened.last(), QUrl(SourceCodeAddress()));
    }

    // With the German catalogue installed, the dialogs speak German; the
    // English texts come back once it is gone.
    void dialogsSpeakTheUsersLanguage()
    {
        QVERIFY(folvara::app::InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
        {
            // The dialogs live in a block of their own: they are made while the catalogue is
            // installed and are gone before it is removed.
            CAboutDlg about(nullptr);
            QCOMPARE(about.windowTitle(), QStringLiteral("Über Folvara"));
            QCOMPARE(about.SourceCodeLink()->text(), QStringLiteral("Quellcode"));
            COptionSettingDlg settings(nullptr);
            QCOMPARE(settings.windowTitle(), QStringLiteral("Einstellungen"));
            // The reasons of the file list, with their variable parts.
            using folvara::app::Failed;
            using folvara::app::FailureKind;
            QCOMPARE(Failed(FailureKind::NeedsPassword).Reason(), QStringLiteral("braucht ein Kennwort"));
            // Only the fixed part is translated; the detail passed in, "disk full", appears
            // unchanged in the German sentence.
            QCOMPARE(Failed(FailureKind::OutputNotWritable, {QStringLiteral("disk full")}).Reason(),
                     QStringLiteral("in den Ausgabeordner kann nicht geschrieben werden: disk full"));
        }
        // findChildren returns a list of its own, so deleting a translator does not upset the
        // loop. Each one is taken out of use before it is deleted, and tests that follow get
        // English texts again.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        // A new dialog, because the check is about texts fetched after the removal.
        CAboutDlg about(nullptr);
        QCOMPARE(about.windowTitle(), QStringLiteral("About Folvara"));
    }

    void linksTakeThePalettesLinkColourWhenItIsDark()
    {
        // The palette belongs to the whole application, so the old one is kept to be put back.
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        // A colour unlike the plain blue of the light case, so the check can tell which of the two
        // the link took.
        dark.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
        QApplication::setPalette(dark);
        CAboutDlg dialog(nullptr);
        QCOMPARE(dialog.HomepageLink()->palette().color(QPalette::WindowText), QColor(0x8a, 0xb4, 0xf8));
        // And back when the palette turns light again while it shows.
        QApplication::setPalette(light);
        // The same dialog is asked again, so the link has to react to the change and not just pick
        // its colour when it is made.
        QCOMPARE(dialog.HomepageLink()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the class, or the program would not link.
FOLVARA_UI_TEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
