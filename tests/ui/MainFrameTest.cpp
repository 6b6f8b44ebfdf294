// The main window: geometry and flags, the menu bar, prompts, command
// states, the context menu, keys, the toolbar and its pictures, the commands
// that open things, and the one-instance rule.
#include "ui/MainFrame.h"
#include "app/OptionSettings.h"
#include "res/Commands.h"
#include "ui/FolvaraView.h"
#include "ui/JobListModel.h"
#include "ui/MainToolBar.h"
#include "ui/OptionSettingDlg.h"
#include "ui/Program.h"
#include "ui/SingleInstance.h"

#include "tests/ui/DesktopRecorder.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/UiTestMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <memory>

namespace
{

// Three existing files in a fresh folder, listed in the frame.
QStringList MakeFiles(const QTemporaryDir& folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("doc%1.pdf").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        paths.append(path);
    }
    return paths;
}

QStringList MenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

bool IsGray(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                return false;
        }
    return true;
}

bool IsBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

class MainFrameTest : public QObject
{
    Q_OBJECT

  private:
    QTemporaryDir m_files;
    const QString m_skin = QStringLiteral(FOLVARA_SOURCE_SKIN);

  private slots:
    void windowIsFixedCentredAndTitled()
    {
        CMainFrame frame(m_skin);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.size(), QSize(670, 480));
        QCOMPARE(frame.minimumSize(), frame.maximumSize());
        QCOMPARE(frame.windowTitle(), QStringLiteral("Folvara"));
        QVERIFY(!(frame.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(frame.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(frame.windowFlags() & Qt::WindowCloseButtonHint);
        const QPoint screenCentre = frame.screen()->availableGeometry().center();
        QVERIFY((frame.geometry().center() - screenCentre).manhattanLength() <= 2);
        QVERIFY(!frame.statusBar()->isSizeGripEnabled());
        QVERIFY(frame.statusBar()->currentMessage().isEmpty());
        QCOMPARE(frame.centralWidget(), &frame.View());
        QCOMPARE(frame.View().columnWidth(CJobListModel::FileColumn), 510);
    }

    void menuBarHoldsEveryPopupAndItem()
    {
        CMainFrame frame(m_skin);
        const QList<QAction*> popups = frame.menuBar()->actions();
        QCOMPARE(popups.size(), 4);
        const QStringList titles{"&File", "&Command", "Optio&n", "&Help"};
        const QList<QStringList> items{
            {"Add PDF &files...", "Remove\tDel", "Remove All", "-", "E&xit"},
            {"&Convert", "&Stop"},
            {"&Setting...\tCtrl+S", "Open Output Path"},
            {"&Help", "&Homepage", "-", "&About Folvara..."},
        };
        for (int i = 0; i < popups.size(); ++i) {
            QCOMPARE(popups[i]->text(), titles[i]);
            QCOMPARE(MenuTexts(popups[i]->menu()), items[i]);
        }
        QCOMPARE(popups[0]->menu()->actions().at(4), frame.Action(ID_APP_EXIT));
        QCOMPARE(popups[3]->menu()->actions().at(3), frame.Action(ID_APP_ABOUT));
        for (QAction* action : popups[0]->menu()->actions())
            QVERIFY(!action->isIconVisibleInMenu() || action->isSeparator());
    }

    void promptsShowInTheStatusBarAndAsTooltips_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("add") << ID_FILE_ADD << "Add PDF files for conversion";
        QTest::newRow("convert") << ID_CONVERT << "Convert the listed PDF files";
        QTest::newRow("remove") << ID_REMOVE << "Remove item from list";
        QTest::newRow("remove all") << ID_REMOVE_ALL << "Remove all items from list";
        QTest::newRow("settings") << ID_SETTINGS << "Options";
        QTest::newRow("output") << ID_OPEN_OUTPUT_FOLDER << "Open output directory";
        QTest::newRow("stop") << ID_STOP << "Stop conversion";
        QTest::newRow("help") << ID_HELP_DOCUMENT << "Open Folvara help document.";
        QTest::newRow("homepage") << ID_HOMEPAGE << "Visit Folvara hompage.";
        QTest::newRow("about") << ID_APP_ABOUT << "About Folvara.";
        QTest::newRow("exit") << ID_APP_EXIT << "Quit the application.";
    }

    void promptsShowInTheStatusBarAndAsTooltips()
    {
        QFETCH(int, command);
        QFETCH(QString, prompt);
        CMainFrame frame(m_skin);
        QAction* action = frame.Action(command);
        QCOMPARE(action->statusTip(), prompt);
        QCOMPARE(action->toolTip(), prompt);
        // What a menu does while the item is highlighted.
        action->showStatusText(frame.menuBar());
        QCOMPARE(frame.statusBar()->currentMessage(), prompt);
        QStatusTipEvent leave{QString()};
        QApplication::sendEvent(&frame, &leave);
        QVERIFY(frame.statusBar()->currentMessage().isEmpty());
    }

    void commandStatesFollowTheList_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("allFinished");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("removeAll");
        QTest::addColumn<bool>("convert");
        QTest::newRow("empty list") << 0 << 0 << false << false << false << false;
        QTest::newRow("rows, none selected") << 3 << 0 << false << false << true << true;
        QTest::newRow("a row selected") << 3 << 1 << false << true << true << true;
        QTest::newRow("only finished rows") << 2 << 1 << true << true << true << false;
    }

    void commandStatesFollowTheList()
    {
        QFETCH(int, rows);
        QFETCH(int, selected);
        QFETCH(bool, allFinished);
        QFETCH(bool, remove);
        QFETCH(bool, removeAll);
        QFETCH(bool, convert);
        CMainFrame frame(m_skin);
        CFolvaraView& view = frame.View();
        QTemporaryDir folder;
        view.AddFiles(MakeFiles(folder, rows));
        for (int row = 0; row < rows && allFinished; ++row)
            view.Model().SetSucceeded(row, folder.filePath(QStringLiteral("out%1.mobi").arg(row)));
        view.UpdateCommandStates();
        for (int row = 0; row < selected; ++row)
            view.selectionModel()->select(view.Model().index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);

        QCOMPARE(frame.Action(ID_REMOVE)->isEnabled(), remove);
        QCOMPARE(frame.Action(ID_REMOVE_ALL)->isEnabled(), removeAll);
        QCOMPARE(frame.Action(ID_CONVERT)->isEnabled(), convert);
        QVERIFY(!frame.Action(ID_STOP)->isEnabled());
        for (int always : {ID_FILE_ADD, ID_SETTINGS, ID_OPEN_OUTPUT_FOLDER, ID_HELP_DOCUMENT, ID_HOMEPAGE, ID_APP_ABOUT,
                           ID_APP_EXIT})
            QVERIFY(frame.Action(always)->isEnabled());
        // The toolbar shows the same states.
        auto* removeButton = qobject_cast<QToolButton*>(frame.ToolBar().widgetForAction(frame.Action(ID_REMOVE)));
        QCOMPARE(removeButton->isEnabled(), remove);
    }

    void contextMenuIsTheFilePopupWithoutExit()
    {
        CMainFrame frame(m_skin);
        QTemporaryDir folder;
        frame.View().AddFiles(MakeFiles(folder, 2));
        std::unique_ptr<QMenu> menu(frame.CreateContextMenu());
        QVERIFY(menu);
        QCOMPARE(MenuTexts(menu.get()), (QStringList{"Add PDF &files...", "Remove\tDel", "Remove All"}));
        const QList<QAction*> actions = menu->actions();
        QVERIFY(actions[0]->isEnabled());
        QVERIFY(!actions[1]->isEnabled()); // nothing selected
        QVERIFY(actions[2]->isEnabled());
    }

    void deleteRemovesTheSelectedRowsAndCtrlSOpensTheSettings()
    {
        CMainFrame frame(m_skin);
        QTemporaryDir folder;
        frame.View().AddFiles(MakeFiles(folder, 3));
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        frame.View().setFocus();
        frame.View().selectionModel()->select(frame.View().Model().index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(&frame.View(), Qt::Key_Delete);
        QCOMPARE(frame.View().ItemCount(), 2);
        QCOMPARE(QFileInfo(frame.View().Model().Item(1).SourcePath).fileName(), QStringLiteral("doc2.pdf"));

        QString seenTitle;
        const auto watcher = OnNextModal<COptionSettingDlg>([&seenTitle](COptionSettingDlg* dialog) {
            seenTitle = dialog->windowTitle();
            dialog->reject();
        });
        QTest::keyClick(&frame.View(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(seenTitle, QStringLiteral("Settings"));
    }

    void toolbarShowsSevenPicturesWithCaptionsAndTips()
    {
        CMainFrame frame(m_skin);
        const QList<QAction*> items = frame.ToolBar().actions();
        QCOMPARE(items.size(), 8);
        const QList<int> commands{ID_FILE_ADD, ID_REMOVE,   ID_REMOVE_ALL,
                                  ID_CONVERT,  ID_SETTINGS, ID_OPEN_OUTPUT_FOLDER};
        const QStringList captions{"Add", "Remove", "Remove All", "Convert", "Settings", "Output Path", "", "Stop"};
        for (int i = 0; i < commands.size(); ++i)
            QCOMPARE(items[i], frame.Action(commands[i]));
        QVERIFY(items[6]->isSeparator());
        QCOMPARE(items[7], frame.Action(ID_STOP));
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->isSeparator())
                continue;
            auto* button = qobject_cast<QToolButton*>(frame.ToolBar().widgetForAction(items[i]));
            QCOMPARE(button->text(), captions[i]);
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QCOMPARE(button->iconSize(), QSize(64, 64));
            const QImage picture = items[i]->icon().pixmap(QSize(64, 64), 1.0).toImage();
            QVERIFY2(!IsBlank(picture), qPrintable(captions[i]));
        }
        auto* convert = qobject_cast<QToolButton*>(frame.ToolBar().widgetForAction(frame.Action(ID_CONVERT)));
        QCOMPARE(convert->toolTip(), QStringLiteral("Convert the listed PDF files"));
    }

    void disabledButtonsShowGreyPictures()
    {
        CMainFrame frame(m_skin);
        QAction* remove = frame.Action(ID_REMOVE);
        QVERIFY(!remove->isEnabled());
        const QImage normal = remove->icon().pixmap(QSize(64, 64), 1.0, QIcon::Normal).toImage();
        const QImage disabled = remove->icon().pixmap(QSize(64, 64), 1.0, QIcon::Disabled).toImage();
        QVERIFY(!IsGray(normal));
        QVERIFY(IsGray(disabled));
        QVERIFY(!IsBlank(disabled));
    }

    void missingPicturesLeaveBlankButtonsWithCaptions()
    {
        QTemporaryDir emptySkin;
        CMainFrame frame(emptySkin.path());
        QAction* add = frame.Action(ID_FILE_ADD);
        QVERIFY(IsBlank(add->icon().pixmap(QSize(64, 64), 1.0).toImage()));
        auto* button = qobject_cast<QToolButton*>(frame.ToolBar().widgetForAction(add));
        QCOMPARE(button->text(), QStringLiteral("Add"));
        QCOMPARE(button->iconSize(), QSize(64, 64));
    }

    void openOutputPathOpensTheStoredFolder()
    {
        DesktopRecorder desktop;
        COptionSettings settings;
        settings.OutputPath = m_files.path();
        settings.Save();
        CMainFrame frame(m_skin);
        frame.OnCommand(ID_OPEN_OUTPUT_FOLDER);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(m_files.path())});

        // A stored path that is no folder gives the default folder, created.
        settings.OutputPath = m_files.filePath(QStringLiteral("gone/away"));
        settings.Save();
        frame.OnCommand(ID_OPEN_OUTPUT_FOLDER);
        QString defaultFolder;
        GetDefaultOutputFolder(defaultFolder);
        QCOMPARE(desktop.opened.last(), QUrl::fromLocalFile(defaultFolder));
        QVERIFY(QFileInfo(defaultFolder).isDir());
    }

    void helpAndHomepageOpenTheirAddresses()
    {
        DesktopRecorder desktop;
        CMainFrame frame(m_skin);
        frame.OnCommand(ID_HELP_DOCUMENT);
        frame.OnCommand(ID_HOMEPAGE);
        QCOMPARE(desktop.opened.size(), 2);
        QVERIFY(desktop.opened[0].isLocalFile());
        QVERIFY(desktop.opened[0].toLocalFile().endsWith(QStringLiteral("/share/folvara/UserGuide.html")));
        QCOMPARE(desktop.opened[1].scheme(), QStringLiteral("https"));
    }

    void exitClosesTheWindow()
    {
        CMainFrame frame(m_skin);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.Action(ID_APP_EXIT)->trigger();
        QVERIFY(!frame.isVisible());
    }

    void laterInstanceTellsTheFirstAndStepsBack()
    {
        const QString key = QUuid::createUuid().toString();
        CSingleInstance first(key);
        QVERIFY(!first.IsAnotherInstanceRunning());
        QSignalSpy told(&first, &CSingleInstance::SecondInstance);
        CSingleInstance second(key);
        QVERIFY(second.IsAnotherInstanceRunning());
        QVERIFY(told.wait(5000));
        // A key of its own is not disturbed.
        CSingleInstance other(QUuid::createUuid().toString());
        QVERIFY(!other.IsAnotherInstanceRunning());
    }

    void aNormalCloseEndsWithStatusOne()
    {
        const QString key = QUuid::createUuid().toString();
        QTimer::singleShot(100, [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* frame = qobject_cast<CMainFrame*>(window); frame && frame->isVisible())
                    frame->close();
        });
        QCOMPARE(RunProgram(key), 1);

        // With that key taken, the program steps back at once with 0.
        CSingleInstance running(key);
        QVERIFY(!running.IsAnotherInstanceRunning());
        QCOMPARE(RunProgram(key), 0);
    }

    void programRunsOncePerUser()
    {
        // The real program, twice, with the test's own HOME and socket folder.
        QTemporaryDir sockets;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), sockets.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(QStringLiteral(FOLVARA_PROGRAM), {});
        QVERIFY(first.waitForStarted());
        // The first one listens once its socket file exists.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(sockets.path()).entryList(QDir::System).isEmpty(), 20000);

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(FOLVARA_PROGRAM), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }
};

FOLVARA_UI_TEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
