// SPDX-License-Identifier: AGPL-3.0-or-later
// The settings dialog (first start, OK with good and bad folders, Cancel,
// Open, folder completion) and the about dialog (texts, link).
#include "app/ConvertFailure.h"
#include "app/OptionSettings.h"
#include "app/Translations.h"
#include "ui/AboutDlg.h"
#include "ui/HyperLink.h"
#include "ui/OptionSettingDlg.h"
#include "ui/ProductVersion.h"
#include "ui/ProgramLinks.h"

#include "tests/ui/DesktopRecorder.h"
#include "tests/ui/MessageBoxAnswer.h"
#include "tests/ui/UiTestMain.h"

#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

namespace
{

QString StoredOutputPath()
{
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
        GetDefaultOutputFolder(defaultFolder);
        QCOMPARE(dialog.OutputPathEdit()->text(), defaultFolder);
        QCOMPARE(dialog.IgnoreImagesBox()->text(), QStringLiteral("Ignore images"));
        QCOMPARE(dialog.IgnoreFontSizeBox()->text(), QStringLiteral("Ignore font size"));
        QCOMPARE(dialog.IgnoreFontColorBox()->text(), QStringLiteral("Ignore font color"));
        QCOMPARE(dialog.KeepLinesBox()->text(), QStringLiteral("Keep the PDF's line breaks"));
        QCOMPARE(dialog.BrowseButton()->text(), QStringLiteral("&Browse..."));
        QCOMPARE(dialog.OpenButton()->text(), QStringLiteral("&Open"));
        QVERIFY(dialog.OkButton()->isDefault());
    }

    void okMakesTheFolderOrWarnsAndSavesNothing_data()
    {
        QTest::addColumn<QString>("typed"); // relative to the case's folder unless it starts with "~"
        QTest::addColumn<bool>("accepted");
        QTest::newRow("new folder, parent exists") << "books" << true;
        QTest::newRow("existing folder") << "." << true;
        QTest::newRow("nested new folders") << "shelf/top/books" << true;
        QTest::newRow("home folder") << "~/x/y" << true;
        QTest::newRow("a file is there") << "plain-file" << false;
        QTest::newRow("a file is in the way") << "plain-file/books" << false;
        QTest::newRow("nothing typed") << "" << false;
    }

    void okMakesTheFolderOrWarnsAndSavesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        const QString caseFolder = QDir(m_root.path()).filePath(QString::fromLatin1(QTest::currentDataTag()));
        QDir().mkpath(caseFolder);
        QFile(QDir(caseFolder).filePath(QStringLiteral("plain-file"))).open(QIODevice::WriteOnly);
        QString path;
        if (typed.startsWith(u'~'))
            path = QDir::homePath() + typed.mid(1);
        else if (!typed.isEmpty())
            path = QDir::cleanPath(QDir(caseFolder).filePath(typed));
        COptionSettings before;
        before.IgnoreImages = false;
        before.OutputPath = m_root.path();
        before.Save();

        COptionSettingDlg dialog(nullptr);
        dialog.show();
        dialog.IgnoreImagesBox()->setChecked(true);
        dialog.IgnoreFontColorBox()->setChecked(true);
        dialog.OutputPathEdit()->setText(typed.startsWith(u'~') || typed.isEmpty() ? typed : path);
        std::shared_ptr<MessageBoxAnswer> answer = AnswerNextMessageBox(QMessageBox::Ok);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

        QCOMPARE(answer->shown, !accepted);
        const COptionSettings stored;
        if (accepted) {
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(StoredOutputPath(), path);
            QVERIFY(stored.IgnoreImages);
            QVERIFY(!stored.IgnoreFontSize);
            QVERIFY(stored.IgnoreFontColor);
            return;
        }
        QCOMPARE(answer->text, QStringLiteral("Failed to create output path.\nPlease input a valid path."));
        QCOMPARE(answer->title, QStringLiteral("Folvara"));
        QCOMPARE(answer->icon, QMessageBox::Warning);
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
        dialog.IgnoreFontSizeBox()->setChecked(true);
        dialog.OutputPathEdit()->setText(QDir(m_root.path()).filePath(QStringLiteral("elsewhere")));
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        const COptionSettings after;
        QVERIFY(!after.IgnoreFontSize);
        QCOMPARE(after.OutputPath, m_root.path());
        QVERIFY(!QFileInfo::exists(QDir(m_root.path()).filePath(QStringLiteral("elsewhere"))));
    }

    void openShowsTheLoadedFolderNotTheTypedText()
    {
        COptionSettings settings;
        settings.OutputPath = m_root.path();
        settings.Save();
        DesktopRecorder desktop;
        COptionSettingDlg dialog(nullptr);
        dialog.OutputPathEdit()->setText(QStringLiteral("/typed/but/not/saved"));
        QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(m_root.path())});
    }

    void theOutputPathCompletesFolderNames()
    {
        COptionSettingDlg dialog(nullptr);
        QCompleter* completer = dialog.OutputPathEdit()->completer();
        QVERIFY(completer);
        auto* folders = qobject_cast<QFileSystemModel*>(completer->model());
        QVERIFY(folders);
        QVERIFY(folders->filter() & QDir::AllDirs);
        QVERIFY(!(folders->filter() & QDir::Files));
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
        QCOMPARE(banner->pixmap().size(), QSize(474, 80));

        CHyperLink* link = dialog.HomepageLink();
        QCOMPARE(link->text(), HomepageAddress());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl(HomepageAddress())});
        QVERIFY(dialog.isVisible());

        QVERIFY(dialog.LicenceLabel()->text().contains(QStringLiteral("GNU Affero General Public License")));
        QVERIFY(dialog.LicenceLabel()->isVisible());
        CHyperLink* source = dialog.SourceCodeLink();
        QCOMPARE(source->text(), QStringLiteral("Source code"));
        QVERIFY(source->isVisible());
        QTest::mouseClick(source, Qt::LeftButton);
        QCOMPARE(desktop.opened.size(), 2);
        QCOMPARE(desktop.opened.last(), QUrl(SourceCodeAddress()));
    }

    // With the German catalogue installed, the dialogs speak German; the
    // English texts come back once it is gone.
    void dialogsSpeakTheUsersLanguage()
    {
        QVERIFY(folvara::app::InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
        {
            CAboutDlg about(nullptr);
            QCOMPARE(about.windowTitle(), QStringLiteral("Über Folvara"));
            QCOMPARE(about.SourceCodeLink()->text(), QStringLiteral("Quellcode"));
            COptionSettingDlg settings(nullptr);
            QCOMPARE(settings.windowTitle(), QStringLiteral("Einstellungen"));
            // The reasons of the file list, with their variable parts.
            using folvara::app::Failed;
            using folvara::app::FailureKind;
            QCOMPARE(Failed(FailureKind::NeedsPassword).Reason(), QStringLiteral("braucht ein Kennwort"));
            QCOMPARE(Failed(FailureKind::OutputNotWritable, {QStringLiteral("disk full")}).Reason(),
                     QStringLiteral("in den Ausgabeordner kann nicht geschrieben werden: disk full"));
        }
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        CAboutDlg about(nullptr);
        QCOMPARE(about.windowTitle(), QStringLiteral("About Folvara"));
    }

    void linksTakeThePalettesLinkColourWhenItIsDark()
    {
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
        QApplication::setPalette(dark);
        CAboutDlg dialog(nullptr);
        QCOMPARE(dialog.HomepageLink()->palette().color(QPalette::WindowText), QColor(0x8a, 0xb4, 0xf8));
        // And back when the palette turns light again while it shows.
        QApplication::setPalette(light);
        QCOMPARE(dialog.HomepageLink()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
};

FOLVARA_UI_TEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
