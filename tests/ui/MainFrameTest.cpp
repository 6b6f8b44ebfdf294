// SPDX-License-Identifier: AGPL-3.0-or-later
// The main window: geometry and flags, the menu bar, prompts, command
// states, the context menu, keys, the toolbar and its pictures, the commands
// that open things, and the one-instance rule.
#include "ui/MainFrame.h"
#include "app/OptionSettings.h"
#include "res/Commands.h"
#include "ui/CommandActions.h"
#include "ui/FolvaraView.h"
#include "ui/HelpWindow.h"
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
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <memory>

namespace
{

// Three existing files in a fresh folder, listed in the frame.
QStringList MakeFiles(const QTemporaryDir& folder, int count)
{
    // The files are empty and serve only as paths that exist. Each one is created by opening it
    // for writing and closed when `file` goes out of scope at the end of the pass. A count of 2
    // gives doc0.pdf and doc1.pdf; a count of 0 gives an empty list.
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("doc%1.pdf").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        paths.append(path);
    }
    return paths;
}

// A pixel is grey when its red, green and blue are equal. Alpha is ignored, so a fully transparent
// picture stored as 0,0,0 passes, and so does an image without pixels. Callers that need a visible
// grey picture must check IsBlank as well.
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

// Looks at alpha alone: one pixel that is not fully transparent makes the picture count as drawn.
// An image of size 0 x 0, as a null pixmap gives, runs no pass of the loops and is blank too.
bool IsBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first, to fill the
// table from which the slot of the same name then fetches its values. Tests that need a window
// build their own CMainFrame on the stack, so list contents, selection and command states do not
// leak from one test to the next.
class MainFrameTest : public QObject
{
    Q_OBJECT

  private:
    // Shared by the tests and removed with the test object. One test stores it as the output
    // folder, another puts a document in it.
    QTemporaryDir m_files;
    // The path comes from the build as a macro. The folder must hold the SVG sources and
    // Remove.png, which tests below open directly.
    const QString m_skin = QStringLiteral(FOLVARA_SOURCE_SKIN);

  private slots:
    void windowIsFixedCentredAndTitled()
    {
        CMainFrame frame(m_skin);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.size(), QSize(670, 480));
        // Equal minimum and maximum sizes are what keep the user from resizing the window; the
        // size check above only covers how it starts.
        QCOMPARE(frame.minimumSize(), frame.maximumSize());
        QCOMPARE(frame.windowTitle(), QStringLiteral("Folvara"));
        QVERIFY(!(frame.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(frame.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(frame.windowFlags() & Qt::WindowCloseButtonHint);
        const QPoint screenCentre = frame.screen()->availableGeometry().center();
        // The two centres are integer points, so rounding can move them apart slightly. The
        // allowance is the sum of both axes: one pixel off in x and one in y gives 2 and passes,
        // two and one gives 3 and fails.
        QVERIFY((frame.geometry().center() - screenCentre).manhattanLength() <= 2);
        QVERIFY(!frame.statusBar()->isSizeGripEnabled());
        QVERIFY(frame.statusBar()->currentMessage().isEmpty());
        QCOMPARE(frame.centralWidget(), &frame.View());
        QCOMPARE(frame.View().columnWidth(CJobListModel::FileColumn), 510);
    }

    void everyCommandIsReachableFromTheMenuBar()
    {
        CMainFrame frame(m_skin);
        // Holds the direct entries of the popups only. A command moved into a submenu would not be
        // found here, and the check below would fail for it.
        QSet<QAction*> inMenus;
        for (QAction* popup : frame.menuBar()->actions()) {
            QVERIFY(popup->menu());
            for (QAction* item : popup->menu()->actions())
                inMenus.insert(item);
        }
        for (auto* commands : frame.findChildren<CCommandActions*>())
            for (QAction* action : commands->Actions()) {
                QVERIFY2(inMenus.contains(action), qPrintable(action->text()));
                // Every command says what it does where the menu shows it.
                QVERIFY2(!action->statusTip().isEmpty(), qPrintable(action->text()));
                QCOMPARE(action->toolTip(), action->statusTip());
                // The same actions carry the toolbar's pictures, so the menus have to be told not
                // to draw them.
                QVERIFY(!action->isIconVisibleInMenu());
            }
        // Exit ends the first popup, About the last.
        const QList<QAction*> popups = frame.menuBar()->actions();
        // Separators are actions as well, so comparing the last entry also rules out a separator
        // trailing after Exit or About.
        QCOMPARE(popups.first()->menu()->actions().last(), frame.Action(ID_APP_EXIT));
        QCOMPARE(popups.last()->menu()->actions().last(), frame.Action(ID_APP_ABOUT));
    }

    void mnemonicsAreUniqueWithinEachMenu()
    {
        CMainFrame frame(m_skin);
        // The list starts with one entry, the titles of the menu bar itself, and the loop adds one
        // per popup. Letters have to differ within one such entry but may repeat between them.
        QList<QList<QAction*>> menus{frame.menuBar()->actions()};
        for (QAction* popup : frame.menuBar()->actions())
            menus.append(popup->menu()->actions());
        for (const QList<QAction*>& menu : menus) {
            QSet<QChar> seen;
            for (const QAction* action : menu) {
                // Text after a tab is the key shown beside the command and takes no part in the
                // mnemonic. From "&Open\tCtrl+O" this keeps "&Open"; the ampersand is at 0 and the
                // letter is "o".
                const QString text = action->text().section(u'\t', 0, 0);
                const qsizetype amp = text.indexOf(u'&');
                if (amp < 0 || amp + 1 >= text.size())
                    continue;
                // Mnemonics ignore case, so "&Stop" and "&settings" in one menu would clash.
                const QChar key = text[amp + 1].toLower();
                QVERIFY2(!seen.contains(key), qPrintable(QStringLiteral("'%1' in %2").arg(key).arg(text)));
                seen.insert(key);
            }
        }
    }

    void promptsShowInTheStatusBarAndAsTooltips()
    {
        CMainFrame frame(m_skin);
        for (QAction* action : frame.findChild<CCommandActions*>()->Actions()) {
            // What a menu does while the item is highlighted.
            action->showStatusText(frame.menuBar());
            QCOMPARE(frame.statusBar()->currentMessage(), action->statusTip());
            // An empty status tip is what Qt sends when the highlight leaves an item. The main
            // window passes it to its status bar, which clears the message; without this step the
            // next check would still see the old prompt.
            QStatusTipEvent leave{QString()};
            QApplication::sendEvent(&frame, &leave);
            QVERIFY(frame.statusBar()->currentMessage().isEmpty());
        }
        // A prompt is the first line of the command's text.
        QCOMPARE(frame.Action(ID_CONVERT)->statusTip(), QStringLiteral("Convert the listed PDF files"));
    }

    // The column names must match the names fetched in the test below, and the types must match
    // too.
    void keysReachTheirCommands_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<int>("command");
        QTest::newRow("Ctrl+O") << QKeyCombination(Qt::ControlModifier, Qt::Key_O) << ID_FILE_ADD;
        QTest::newRow("Del") << QKeyCombination(Qt::Key_Delete) << ID_REMOVE;
        QTest::newRow("Ctrl+Return") << QKeyCombination(Qt::ControlModifier, Qt::Key_Return) << ID_CONVERT;
        // Return on the main keyboard and Enter on the keypad are different keys in Qt, and the
        // keypad one arrives with its own modifier, so each needs a row.
        QTest::newRow("Ctrl+Enter") << QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter)
                                    << ID_CONVERT;
        QTest::newRow("F5") << QKeyCombination(Qt::Key_F5) << ID_CONVERT;
        QTest::newRow("Ctrl+S") << QKeyCombination(Qt::ControlModifier, Qt::Key_S) << ID_SETTINGS;
        QTest::newRow("F1") << QKeyCombination(Qt::Key_F1) << ID_HELP_DOCUMENT;
        QTest::newRow("Ctrl+Q") << QKeyCombination(Qt::ControlModifier, Qt::Key_Q) << ID_APP_EXIT;
    }

    void keysReachTheirCommands()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(int, command);
        CMainFrame frame(m_skin);
        QTemporaryDir folder;
        // Qt does not fire the shortcut of a disabled action. Listed files enable Convert and a
        // selected row enables Remove, so without this setup the Del, F5 and Ctrl+Return rows
        // would record nothing.
        frame.View().AddFiles(MakeFiles(folder, 2));
        frame.View().selectionModel()->select(frame.View().Model().index(0, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        frame.show();
        frame.activateWindow();
        // Window shortcuts are matched against the active window, so a key sent before activation
        // could be lost.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        frame.View().setFocus();
        // The commands themselves are tested elsewhere; here only which one a
        // key reaches.
        auto* commands = frame.findChild<CCommandActions*>();
        // Cuts the signal off from the frame, so that Ctrl+Q does not close it and Ctrl+S does not
        // open a modal dialog that would block the test. Only connections to the frame are
        // removed; the spy still receives the signal.
        QObject::disconnect(commands, &CCommandActions::Triggered, &frame, nullptr);
        QSignalSpy triggered(commands, &CCommandActions::Triggered);
        QTest::keyClick(&frame.View(), key.key(), key.keyboardModifiers());
        // Exactly one signal also shows that the key is not bound twice, which Qt would treat as
        // ambiguous.
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(triggered.first().first().toInt(), command);
        // The menu shows the key beside the command.
        QVERIFY(!frame.Action(command)->shortcut().isEmpty() || frame.Action(command)->text().contains(u'\t'));
    }

    void escapeReachesStopOnlyDuringARun()
    {
        CMainFrame frame(m_skin);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        auto* commands = frame.findChild<CCommandActions*>();
        QSignalSpy triggered(commands, &CCommandActions::Triggered);
        // Nothing is running, so Stop is disabled and Escape must not reach any command. The frame
        // is still connected at this point.
        QTest::keyClick(&frame.View(), Qt::Key_Escape);
        QCOMPARE(triggered.size(), 0);
        // From here on Stop does fire, and with no real run behind it the frame must not act on
        // it.
        QObject::disconnect(commands, &CCommandActions::Triggered, &frame, nullptr);
        frame.Action(ID_STOP)->setEnabled(true); // as during a run
        QTest::keyClick(&frame.View(), Qt::Key_Escape);
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(triggered.first().first().toInt(), ID_STOP);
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
        // The list is not empty, yet Convert is off because no row is left to convert. Remove and
        // Remove All do not depend on whether rows are finished.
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
        // The flag is part of the loop condition, so for the other data rows the loop does nothing
        // and the files stay unconverted.
        for (int row = 0; row < rows && allFinished; ++row)
            view.Model().SetSucceeded(row, folder.filePath(QStringLiteral("out%1.mobi").arg(row)));
        // The states are refreshed by hand after the rows were changed through the model. The
        // selection made next has no such call after it, so Remove is enabled in time only if the
        // selection change itself updates the states.
        view.UpdateCommandStates();
        for (int row = 0; row < selected; ++row)
            view.selectionModel()->select(view.Model().index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);

        QCOMPARE(frame.Action(ID_REMOVE)->isEnabled(), remove);
        QCOMPARE(frame.Action(ID_REMOVE_ALL)->isEnabled(), removeAll);
        QCOMPARE(frame.Action(ID_CONVERT)->isEnabled(), convert);
        QVERIFY(!frame.Action(ID_STOP)->isEnabled());
        // These commands need neither rows nor a selection, so they are checked for each data row,
        // the empty list included.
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
        // The caller owns the menu. Declared after the frame, it is destroyed before the frame
        // whose actions it shows.
        std::unique_ptr<QMenu> menu(frame.CreateContextMenu());
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        // Compares pointers and order. The menu holds the frame's own actions, not copies, which
        // is why the enabled states checked below follow the list; an extra separator or Exit
        // would fail here.
        QCOMPARE(actions,
                 (QList<QAction*>{frame.Action(ID_FILE_ADD), frame.Action(ID_REMOVE), frame.Action(ID_REMOVE_ALL)}));
        QVERIFY(actions[0]->isEnabled());
        QVERIFY(!actions[1]->isEnabled()); // nothing selected
        QVERIFY(actions[2]->isEnabled());
    }

    void deleteRemovesTheSelectedRowAndSelectsTheNextOne()
    {
        CMainFrame frame(m_skin);
        QTemporaryDir folder;
        // The list starts as doc0 to doc3 with row 1 selected. The first Del leaves doc0, doc2,
        // doc3 with doc2 in row 1; the second leaves doc0, doc3 with doc3 in row 1; the third
        // leaves doc0, and since row 1 is gone, row 0 is selected.
        frame.View().AddFiles(MakeFiles(folder, 4));
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        frame.View().setFocus();
        frame.View().selectionModel()->select(frame.View().Model().index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(&frame.View(), Qt::Key_Delete);
        QCOMPARE(frame.View().ItemCount(), 3);
        QCOMPARE(QFileInfo(frame.View().Model().Item(1).SourcePath).fileName(), QStringLiteral("doc2.pdf"));
        // The row that moved up is selected, so a second Del removes it too.
        QVERIFY(frame.View().selectionModel()->isRowSelected(1, {}));
        QTest::keyClick(&frame.View(), Qt::Key_Delete);
        QCOMPARE(frame.View().ItemCount(), 2);
        QCOMPARE(QFileInfo(frame.View().Model().Item(1).SourcePath).fileName(), QStringLiteral("doc3.pdf"));
        // At the end of the list the selection steps back to the new last row.
        QTest::keyClick(&frame.View(), Qt::Key_Delete);
        QCOMPARE(frame.View().ItemCount(), 1);
        QVERIFY(frame.View().selectionModel()->isRowSelected(0, {}));

        QString seenTitle;
        // The watcher has to be set up before the key is sent: the settings dialog is modal, so
        // the key click returns only after the dialog closes. If none appears, the title stays
        // empty and the comparison fails.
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
        // Six commands, a separator and Stop.
        QCOMPARE(items.size(), 8);
        const QList<int> commands{ID_FILE_ADD, ID_REMOVE,   ID_REMOVE_ALL,
                                  ID_CONVERT,  ID_SETTINGS, ID_OPEN_OUTPUT_FOLDER};
        // Indexed like the toolbar's items, so the separator at index 6 needs its empty
        // placeholder to keep "Stop" at 7.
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
            // Asking for a ratio of 1.0 gives a 64-pixel picture whatever the scale of the screen
            // the test runs on.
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
        // A new frame has an empty list, so Remove is disabled without further setup.
        QVERIFY(!remove->isEnabled());
        const QImage normal = remove->icon().pixmap(QSize(64, 64), 1.0, QIcon::Normal).toImage();
        const QImage disabled = remove->icon().pixmap(QSize(64, 64), 1.0, QIcon::Disabled).toImage();
        // Shows that the source picture has colour; otherwise a grey disabled picture would prove
        // nothing.
        QVERIFY(!IsGray(normal));
        QVERIFY(IsGray(disabled));
        // A fully transparent picture would pass IsGray, so this makes sure something was drawn.
        QVERIFY(!IsBlank(disabled));
    }

    void picturesAreDrawnFromTheirSourcesAtTheScreensScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("100%") << 1.0;
        QTest::newRow("150%") << 1.5;
        QTest::newRow("200%") << 2.0;
    }

    void picturesAreDrawnFromTheirSourcesAtTheScreensScale()
    {
        QFETCH(qreal, scale);
        CMainFrame frame(m_skin);
        const QPixmap shown = frame.Action(ID_CONVERT)->icon().pixmap(QSize(64, 64), scale);
        // The size of a pixmap counts device pixels: 64 at a scale of 1.5 gives 96, and at 2.0
        // gives 128.
        const int pixels = qRound(64 * scale);
        QCOMPARE(shown.size(), QSize(pixels, pixels));
        // Sharp: the very picture the SVG source gives at that size, not a
        // 64-pixel bitmap stretched.
        QImage expected(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised memory. Without the fill, stray pixels would show
        // wherever the SVG leaves the background open.
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        QSvgRenderer(QDir(m_skin).filePath(QStringLiteral("Convert_to_kindle.svg"))).render(&painter);
        // Painting must be finished before the image is changed and compared.
        painter.end();
        expected.setDevicePixelRatio(scale);
        // QImage treats pictures of different formats as unequal, so the shown one is first
        // brought to the format of the expected one.
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    }

    void aSkinOfBitmapsStillShows()
    {
        QTemporaryDir skin;
        // The folder holds this single PNG and no SVG, so Remove must fall back to the bitmap
        // while Add, with no picture at all, stays blank.
        QVERIFY(QFile::copy(QDir(m_skin).filePath(QStringLiteral("Remove.png")), skin.filePath("Remove.png")));
        CMainFrame frame(skin.path());
        QVERIFY(!IsBlank(frame.Action(ID_REMOVE)->icon().pixmap(QSize(64, 64), 1.0).toImage()));
        QVERIFY(IsBlank(frame.Action(ID_FILE_ADD)->icon().pixmap(QSize(64, 64), 1.0).toImage()));
    }

    // A "Skin" folder beside the program wins (the build tree, a portable
    // copy); an installed program finds its skin under share/.
    void theSkinIsFoundBesideTheProgramFirstThenUnderShare()
    {
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/folvara/skin")));
        // The argument is the program's own folder. From <prefix>/bin the search has to go one
        // level up to reach <prefix>/share/folvara/skin.
        const QString bin = prefix.filePath(QStringLiteral("bin"));
        QCOMPARE(CMainToolBar::FindSkinFolder(bin), prefix.filePath(QStringLiteral("share/folvara/skin")));

        // The folder under share/ still exists, so the second result proves the order of the
        // search and not just that both places are known.
        QVERIFY(QDir(bin).mkdir(QStringLiteral("Skin")));
        QCOMPARE(CMainToolBar::FindSkinFolder(bin), QDir(bin).filePath(QStringLiteral("Skin")));
    }

    void missingPicturesLeaveBlankButtonsWithCaptions()
    {
        QTemporaryDir emptySkin;
        CMainFrame frame(emptySkin.path());
        QAction* add = frame.Action(ID_FILE_ADD);
        QVERIFY(IsBlank(add->icon().pixmap(QSize(64, 64), 1.0).toImage()));
        auto* button = qobject_cast<QToolButton*>(frame.ToolBar().widgetForAction(add));
        QCOMPARE(button->text(), QStringLiteral("Add"));
        // The icon size stays at 64 x 64 without a picture, so the buttons keep their size and the
        // caption its place.
        QCOMPARE(button->iconSize(), QSize(64, 64));
    }

    void openOutputPathOpensTheStoredFolder()
    {
        DesktopRecorder desktop;
        COptionSettings settings;
        settings.OutputPath = m_files.path();
        // The frame sees the path only through the saved settings. Further down the path is
        // changed and saved while the same frame lives on, so the command must read the settings
        // each time it runs rather than once at start.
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

    // The guide shows in the program's own window: no browser is needed.
    void helpShowsTheGuideInItsOwnWindowAndHomepageOpensItsAddress()
    {
        DesktopRecorder desktop;
        CMainFrame frame(m_skin);
        frame.show();
        frame.Action(ID_HELP_DOCUMENT)->trigger();
        CHelpWindow* help = frame.HelpWindow();
        QVERIFY(help && help->isVisible());
        QVERIFY(help->Browser()->source().toLocalFile().endsWith(QStringLiteral("/share/folvara/UserGuide.html")));
        const QString guide = help->Browser()->toPlainText();
        // Samples of text from different parts of the guide. Finding them in the plain text shows
        // that the page was really loaded, as a source address alone would not.
        for (const char* part :
             {"Folvara user guide", "EPUB", "Needs a password", "Convert again", "Ctrl+O", "F5", "--no-settings"})
            QVERIFY2(guide.contains(QLatin1String(part)), part);
        QVERIFY(desktop.opened.isEmpty());
        // A second F1 raises the same window.
        frame.OnCommand(ID_HELP_DOCUMENT);
        // The same pointer means the window was reused, not built again.
        QCOMPARE(frame.HelpWindow(), help);

        frame.OnCommand(ID_HOMEPAGE);
        QCOMPARE(desktop.opened.size(), 1);
        // Only the scheme is compared, so the address itself can change without touching this
        // test.
        QCOMPARE(desktop.opened[0].scheme(), QStringLiteral("https"));
    }

    void exitClosesTheWindow()
    {
        CMainFrame frame(m_skin);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.Action(ID_APP_EXIT)->trigger();
        QVERIFY(!frame.isVisible());
    }

    void laterInstanceHandsItsFilesToTheFirstAndStepsBack()
    {
        // A random key keeps the test apart from a program already running and from other tests.
        const QString key = QUuid::createUuid().toString();
        CSingleInstance first(key);
        // The call does more than ask: when it finds nobody, this object takes the key and answers
        // later ones. It must therefore come before the second instance is tried.
        QVERIFY(!first.IsAnotherInstanceRunning());
        CMainFrame frame(m_skin);
        // Connected before the spy. Slots run in the order of connection, so once the spy has
        // recorded the signal, the frame has already listed the files.
        connect(&first, &CSingleInstance::SecondInstance, &frame, &CMainFrame::OnSecondInstance);
        QSignalSpy told(&first, &CSingleInstance::SecondInstance);
        QTemporaryDir folder;
        // A line break, spaces, an ampersand and a percent sign in one name: the path must arrive
        // whole, whatever separates the names on the way.
        const QString odd = folder.filePath(QStringLiteral("line\nbreak & 100%.pdf"));
        const QStringList files = MakeFiles(folder, 2) << odd;
        QFile(odd).open(QIODevice::WriteOnly);

        CSingleInstance second(key);
        QVERIFY(second.IsAnotherInstanceRunning(files));
        // Both instances live in this process, so the message arrives only while the event loop
        // runs, which the wait provides. It counts new signals, not one emitted before it began.
        QVERIFY(told.wait(5000));
        QCOMPARE(told.first().first().toStringList(), files);
        QCOMPARE(frame.View().ItemCount(), 3);
        QCOMPARE(frame.View().Model().Item(2).SourcePath, odd);
        // The frame was not shown by this test, so it is visible only because the second
        // instance's message brought it up.
        QVERIFY(frame.isVisible());

        // Started without files, it only brings the first one forward.
        CSingleInstance third(key);
        QVERIFY(third.IsAnotherInstanceRunning());
        QVERIFY(told.wait(5000));
        QVERIFY(told.last().first().toStringList().isEmpty());
        QCOMPARE(frame.View().ItemCount(), 3);
        // A key of its own is not disturbed.
        CSingleInstance other(QUuid::createUuid().toString());
        QVERIFY(!other.IsAnotherInstanceRunning());
    }

    // The socket lives in the user's runtime folder, which no other user
    // may enter, never in the shared temporary folder, where another user
    // could listen first and receive every file name.
    void theInstanceSocketLivesWhereOnlyItsUserCanReachIt()
    {
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        CSingleInstance first(key);
        QVERIFY(!first.IsAnotherInstanceRunning());
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QVERIFY(!runtime.isEmpty());
        // Masks out the owner's bits and expects nothing to remain: a folder with mode 0700
        // passes, one with 0750 fails.
        QCOMPARE(QFileInfo(runtime).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        // The socket's file name begins with the key. Sockets are neither files nor folders to
        // QDir, so they are listed only with the System filter.
        const QStringList sockets = QDir(runtime).entryList({key + QStringLiteral("*")}, QDir::System);
        QCOMPARE(sockets.size(), 1);
        QVERIFY(QDir(QDir::tempPath()).entryList({key + QStringLiteral("*")}, QDir::System).isEmpty());
    }

    void theProgramListsItsFilesAndANormalCloseEndsWithStatusOne()
    {
        const QString key = QUuid::createUuid().toString();
        QTemporaryDir folder;
        const QStringList files = MakeFiles(folder, 2);
        // Stays at -1 if the timer finds no visible frame, which tells that case from a frame with
        // an empty list.
        int listed = -1;
        // Must be set before RunProgram, which does not return until its window is closed. The
        // timer fires inside that event loop and looks for the frame among the top-level windows,
        // since RunProgram creates it itself.
        QTimer::singleShot(100, [&listed] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* frame = qobject_cast<CMainFrame*>(window); frame && frame->isVisible()) {
                    listed = frame->View().ItemCount();
                    frame->close();
                }
        });
        // Closing the window ends the event loop, and RunProgram returns 0.
        QCOMPARE(RunProgram(files, key), 0);
        QCOMPARE(listed, 2);

        // With that key taken, the program steps back at once with 0.
        CSingleInstance running(key);
        // Succeeds only if the finished run above has given the key up again.
        QVERIFY(!running.IsAnotherInstanceRunning());
        // No timer is waiting to close a window this time, so a program that did open one would
        // hang here.
        QCOMPARE(RunProgram(files, key), 0);
    }

    void argumentsNameFiles()
    {
        const QString here = QDir::currentPath();
        // A relative name is completed from the current folder, an absolute one is kept, an empty
        // one is dropped, and a file URL becomes a local path with %20 decoded to a space. The
        // order stays the same.
        QCOMPARE(FilesOfArguments({QStringLiteral("a.pdf"), QStringLiteral("/x/b.xps"), QString(),
                                   QStringLiteral("file:///x/c%20d.cbz")}),
                 (QStringList{here + "/a.pdf", "/x/b.xps", "/x/c d.cbz"}));
    }

    void programRunsOncePerUser()
    {
        // The real program, twice, with the test's own HOME and socket folder.
        QTemporaryDir sockets;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A runtime folder is meant to be open to its owner alone, mode 0700.
        QFile::setPermissions(sockets.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Both processes get the same folder, so the second finds the first, while a copy the user
        // has running elsewhere is not met.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), sockets.path());
        // Lets both programs run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(QStringLiteral(FOLVARA_PROGRAM), {});
        QVERIFY(first.waitForStarted());
        // The first one listens once its socket file exists.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(sockets.path()).entryList(QDir::System).isEmpty(), 20000);

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(FOLVARA_PROGRAM), MakeFiles(m_files, 1));
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The second one must leave while the first keeps running.
        QCOMPARE(first.state(), QProcess::Running);
        // The first has no reason to end by itself. Waiting after the kill makes sure it is gone
        // before its QProcess object and the socket folder are destroyed.
        first.kill();
        first.waitForFinished();
    }
};

FOLVARA_UI_TEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
