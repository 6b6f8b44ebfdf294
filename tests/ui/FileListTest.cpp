// SPDX-License-Identifier: AGPL-3.0-or-later
// The file list: adding, de-duplicating and removing rows, the conversion
// messages on the rows (progress bar, link, "Failed"), the link's click,
// dropped files, and real runs of the window over small documents: two PDFs
// converted, a damaged file failing, Stop, and closing during a run.
#include "app/BuilderToolFile.h"
#include "app/ConvertPDF.h"
#include "app/EmbeddedTool.h"
#include "app/OptionSettings.h"
#include "app/SessionMemory.h"
#include "res/Commands.h"
#include "ui/FolvaraView.h"
#include "ui/JobListModel.h"
#include "ui/MainFrame.h"
#include "ui/StatusColours.h"

#include "tests/support/DocumentFixtures.h"
#include "tests/ui/DesktopRecorder.h"
#include "tests/ui/MessageBoxAnswer.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/UiTestMain.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// Upper bound in milliseconds for a single wait, not a delay: a wait returns as soon as its signal
// or condition comes. A test that makes several runs can use it several times over.
constexpr int kRunTimeoutMs = 120000;

// Opening with WriteOnly creates the file or empties one that is there, and the QFile closes it on
// return. The path comes back so that the call can stand inside AddFile(). An empty file is enough
// for cases that only list rows; the folder must exist already.
QString Touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

// Gives each page real text, numbered from 1, so a run has something to convert. Use this instead
// of Touch() wherever a row is to end as a finished book.
QString WritePdf(const QString& path, int pages)
{
    fixtures::PdfBuilder pdf;
    for (int page = 0; page < pages; ++page)
        pdf.AddPage().Text(72, 100, "Page " + std::to_string(page + 1) + " of a small test document");
    pdf.Save(path.toStdString());
    return path;
}

// The password cases type exactly this password, and one of them looks for part of it in the row's
// tooltip. Change the words here and there together.
void WriteLocked(const QString& path)
{
    fixtures::PdfBuilder().AddPage().Text(72, 100, "secret text").UserPassword("open sesame").Save(path.toStdString());
}

// Until no run goes on and no question waits.
void WaitUntilSettled(CMainFrame& frame)
{
    // The macro turns the event loop while it polls, so signals from the run and the dialogs can
    // be handled. Both conditions are needed: a run can end while its password question is still
    // open.
    QTRY_VERIFY_WITH_TIMEOUT(!frame.Controller().IsRunning() && !frame.PasswordPrompt(), kRunTimeoutMs);
}

// Reads the text through the model's display role, the same way a view gets it, so the tests check
// what the user would see and not the item's fields.
QString StatusText(const CFolvaraView& view, int row)
{
    return view.Model().index(row, CJobListModel::StatusColumn).data().toString();
}

// For a finished row this is the output path, but only while that file exists; for a failed row it
// is the reason, followed by the builder's own line if there is one.
QString StatusTip(const CFolvaraView& view, int row)
{
    return view.Model().index(row, CJobListModel::StatusColumn).data(Qt::ToolTipRole).toString();
}

ConvertItemState State(const CFolvaraView& view, int row)
{
    return view.Model().Item(row).State;
}

// The point is in viewport coordinates, so mouse events made from it must go to view.viewport(),
// not to the view. The view has to be shown first, or there is no layout to measure.
QPoint StatusCellCentre(const CFolvaraView& view, int row)
{
    return view.visualRect(view.Model().index(row, CJobListModel::StatusColumn)).center();
}

// The Select flag adds to what is selected and does not replace it: calls for rows 1 and 3 leave
// both selected.
void Select(CFolvaraView& view, int row)
{
    view.selectionModel()->select(view.Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

// Qt Test runs the private slots in the order they stand here, on one object, so the two folders
// and the saved settings are shared by all cases. A case must therefore use file names of its own
// and put back the options it changes. Cases about drawing and messages drive a bare CFolvaraView
// through its Show functions; real runs go through CMainFrame::OnCommand() and wait for the
// controller's RunFinished.
class FileListTest : public QObject
{
    Q_OBJECT

  private:
    // Made from the embedded image before the first case and kept until the test object goes, so
    // it outlives the windows and runs of each case.
    CBuilderToolFile m_tool{EmbeddedToolImage()};
    // Source documents go here and finished books into the folder below. Both are deleted with
    // their contents when the test object is destroyed.
    QTemporaryDir m_files;
    QTemporaryDir m_output;

    // A build may carry an empty image. Cases that need a finished book skip themselves then;
    // those that fail or stop before a book is made run all the same.
    bool HaveBuilder() { return !EmbeddedToolImage().isEmpty(); }

  private slots:
    // Qt Test calls this once, before the first case. The output path must be saved before a
    // window converts anything, or books would land in whatever folder the settings name by
    // default.
    void initTestCase()
    {
        COptionSettings settings;
        settings.OutputPath = m_output.path();
        // The window's cases follow one file after another; files converted
        // side by side are the controller's cases.
        settings.FilesAtOnce = 1;
        // The object is only a copy of the settings. Save() is what makes the values visible to
        // COptionSettings objects constructed later.
        settings.Save();
    }

    // Five files are offered and two rows result: the same path, a path with ".." in it and a link
    // all lead to the file already listed, while the name in capitals is a file of its own.
    void aFileIsListedOnce()
    {
        CFolvaraView view;
        QDir folder(m_files.path());
        // This also creates "once" itself. The inner folder has to exist for the path
        // "once/sub/../Report.pdf" to lead anywhere on disk.
        folder.mkpath(QStringLiteral("once/sub"));
        const QString path = Touch(folder.filePath(QStringLiteral("once/Report.pdf")));
        const QString upper = Touch(folder.filePath(QStringLiteral("once/REPORT.pdf")));
        QVERIFY(QFile::link(path, folder.filePath(QStringLiteral("once/link.pdf"))));

        QVERIFY(view.AddFile(path));
        QVERIFY(!view.AddFile(path));
        QVERIFY(!view.AddFile(folder.filePath(QStringLiteral("once/sub/../Report.pdf"))));
        QVERIFY(!view.AddFile(folder.filePath(QStringLiteral("once/link.pdf"))));
        // On this system names that differ in case are two files.
        QVERIFY(view.AddFile(upper));
        QCOMPARE(view.ItemCount(), 2);

        const QModelIndex name = view.Model().index(0, CJobListModel::FileColumn);
        QCOMPARE(name.data().toString(), QStringLiteral("Report.pdf"));
        // The cell shows only the file name, so the tooltip is where two files of the same name in
        // different folders can be told apart.
        QCOMPARE(name.data(Qt::ToolTipRole).toString(), path);
        QVERIFY(!name.data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(StatusText(view, 0).isEmpty());
        QCOMPARE(State(view, 0), ConvertItemState::Ready);
        QCOMPARE(view.Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Documents"));
        QCOMPARE(view.Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Status"));
    }

    // Two rows that are not neighbours are removed in one call. Once row 1 is gone the old row 3
    // is row 2, so a removal that went on with the old numbers from the top would take row4 and
    // leave row3.
    void removeSelectedKeepsTheOtherRowsInOrder()
    {
        CFolvaraView view;
        for (int i = 0; i < 5; ++i)
            view.AddFile(Touch(m_files.filePath(QStringLiteral("row%1.pdf").arg(i))));
        Select(view, 1);
        Select(view, 3);
        QCOMPARE(view.RemoveSelected(), 2);
        QStringList names;
        for (int row = 0; row < view.ItemCount(); ++row)
            names.append(view.Model().index(row, 0).data().toString());
        QCOMPARE(names, (QStringList{"row0.pdf", "row2.pdf", "row4.pdf"}));
    }

    // Each row gives the button pressed, whether a question is expected and how many of the three
    // files go. NoButton with a question stands for pressing Enter, which must keep the list; in
    // the last row no question comes, so the button is not used.
    void removeAllAsksWhileFilesWait_data()
    {
        QTest::addColumn<bool>("finishedOnly");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("removed");
        QTest::newRow("Enter keeps the list") << false << int(QMessageBox::NoButton) << true << 0;
        QTest::newRow("No keeps the list") << false << int(QMessageBox::No) << true << 0;
        QTest::newRow("Yes clears it") << false << int(QMessageBox::Yes) << true << 3;
        QTest::newRow("finished rows go at once") << true << int(QMessageBox::NoButton) << false << 3;
    }

    void removeAllAsksWhileFilesWait()
    {
        QFETCH(bool, finishedOnly);
        QFETCH(int, button);
        QFETCH(bool, asked);
        QFETCH(int, removed);
        CFolvaraView view;
        for (int i = 0; i < 3; ++i) {
            view.AddFile(Touch(m_files.filePath(QStringLiteral("all%1.pdf").arg(i))));
            // Marks the row as finished directly in the model, with no run and no book on disk.
            // With no row left waiting, RemoveAll() has nothing to ask about.
            if (finishedOnly)
                view.Model().SetSucceeded(i, m_output.filePath(QStringLiteral("all%1.mobi").arg(i)));
        }
        // Stays null when no question is expected. Otherwise the answer has to be arranged before
        // RemoveAll(), because the message box holds that call until somebody closes it.
        std::shared_ptr<MessageBoxAnswer> answer;
        if (asked)
            answer = AnswerNextMessageBox(static_cast<QMessageBox::StandardButton>(button));
        QCOMPARE(view.RemoveAll(), removed);
        // The returned count and the rows left must agree: 3 removed leaves 0, and 0 removed
        // leaves all 3.
        QCOMPARE(view.ItemCount(), 3 - removed);
        if (asked) {
            QVERIFY(answer->shown);
            QCOMPARE(answer->text, QStringLiteral("Are you sure to clear the list?"));
            QCOMPARE(answer->title, QStringLiteral("Folvara"));
            QCOMPARE(answer->icon, QMessageBox::Warning);
        }
    }

    // Drives the view by hand with the messages of two files converting side by side, which the
    // real runs here never do because they are set to one file at a time.
    void filesConvertingAtOnceHaveABarEach()
    {
        CFolvaraView view;
        view.resize(600, 300);
        // A child widget counts as visible only when its parents are shown, so without this the
        // bars would fail isVisible() even when placed correctly.
        view.show();
        for (int i = 0; i < 3; ++i)
            view.AddFile(Touch(m_files.filePath(QStringLiteral("side%1.pdf").arg(i))));

        view.ShowStart(0);
        view.ShowStart(2);
        QProgressBar* first = view.Progress().Bar(0);
        QProgressBar* third = view.Progress().Bar(2);
        QVERIFY(first && third && first != third);
        // Each bar must lie inside the status cell of its own row, so two bars that exist but are
        // swapped or stacked on one row would fail here.
        for (const auto& [row, bar] : {std::pair{0, first}, std::pair{2, third}}) {
            QVERIFY(bar->isVisible());
            QVERIFY(view.visualRect(view.Model().index(row, CJobListModel::StatusColumn)).contains(bar->geometry()));
        }
        // The two files get different ranges and values, 4 of 10 and 1 of 3, so a message that
        // reached the wrong bar would show up in the checks below.
        view.ShowRange(0, 10);
        view.ShowProgress(0, 4);
        view.ShowRange(2, 3);
        view.ShowProgress(2, 1);
        QCOMPARE(first->value(), 4);
        QCOMPARE(first->maximum(), 10);
        QCOMPARE(third->value(), 1);
        QCOMPARE(third->maximum(), 3);

        // One file ends: its bar goes, the other keeps its own.
        view.ShowResult(0, folvara::app::Stopped());
        QVERIFY(!first->isVisible());
        QVERIFY(third->isVisible());
        QCOMPARE(third->value(), 1);
        // The next file reuses the bar that is free.
        view.ShowStart(1);
        // Comparing the pointers proves that row 1 got the same widget that row 0 gave up. Its
        // value must then be 0 again and not the 4 left by the earlier file.
        QCOMPARE(view.Progress().Bar(1), first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->value(), 0);
        // Rows 1 and 2 were started and never got a result. The end of the run has to hide their
        // bars all the same.
        view.ShowRunEnded();
        QVERIFY(!first->isVisible());
        QVERIFY(!third->isVisible());
    }

    // Walks three rows through the three ways a file can end: row 1 succeeds, row 0 fails and row
    // 2 is stopped. Between these it sends messages that are late or name the wrong row.
    void messagesMoveTheBarAndFinishTheRows()
    {
        CFolvaraView view;
        view.resize(600, 300);
        view.show();
        for (int i = 0; i < 3; ++i)
            view.AddFile(Touch(m_files.filePath(QStringLiteral("msg%1.pdf").arg(i))));
        // The book must really exist on disk, since the tooltip gives the output path only while
        // the file is there.
        const QString output = Touch(m_output.filePath(QStringLiteral("msg1.mobi")));

        view.ShowStart(1);
        QCOMPARE(State(view, 1), ConvertItemState::Converting);
        // Without a row the call gives the bar of the file being converted. The pointer is kept
        // for the whole case, so the checks after the end look at the same widget.
        const QProgressBar* bar = view.Progress().Bar();
        QVERIFY(bar && bar->isVisible());
        const QRect cell = view.visualRect(view.Model().index(1, CJobListModel::StatusColumn));
        QVERIFY(cell.contains(bar->geometry()));
        QCOMPARE(bar->value(), 0);

        view.ShowRange(1, 5);
        view.ShowProgress(1, 3);
        QCOMPARE(bar->maximum(), 5);
        QCOMPARE(bar->value(), 3);
        // A late message of another file does not touch this file's bar.
        view.ShowRange(0, 9);
        view.ShowProgress(0, 8);
        QCOMPARE(bar->maximum(), 5);
        QCOMPARE(bar->value(), 3);

        // The bar follows its row when the columns change.
        view.header()->resizeSection(0, 200);
        // The bar stands 2 pixels in from the left edge of its cell. Comparing the exact position,
        // and not just whether it is inside, shows that it moved with the column.
        QCOMPARE(bar->geometry().left(), view.visualRect(view.Model().index(1, 1)).left() + 2);

        view.ShowDone(1, output);
        QCOMPARE(State(view, 1), ConvertItemState::Succeeded);
        QVERIFY(!bar->isVisible());
        QCOMPARE(StatusText(view, 1), QStringLiteral("msg1.mobi"));
        QCOMPARE(StatusTip(view, 1), output);
        const QModelIndex link = view.Model().index(1, CJobListModel::StatusColumn);
        QCOMPARE(link.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
        QVERIFY(link.data(Qt::FontRole).value<QFont>().underline());
        // An invalid value means that the model asks for no font of its own here: only the status
        // cell is drawn as a link, not the file name beside it.
        QVERIFY(!view.Model().index(1, 0).data(Qt::FontRole).isValid());
        // Late messages after the end and messages for rows that do not exist
        // change nothing.
        view.ShowProgress(1, 5);
        // There are three rows, so 7 is past the end and -1 is before the start. Both must be
        // ignored without adding a row or bringing the bar back.
        view.ShowStart(7);
        view.ShowDone(-1, output);
        QVERIFY(!bar->isVisible());
        QCOMPARE(view.ItemCount(), 3);

        view.ShowStart(0);
        // A builder failure carries a raw line of output besides its kind. The view splits the
        // two, with the plain reason going into the row and the raw line following it on the
        // tooltip's second line.
        view.ShowResult(0, folvara::app::BuilderError(QStringLiteral("Error: content.opf: cannot read the spine")));
        QCOMPARE(State(view, 0), ConvertItemState::Failed);
        // The reason in the row, in the error colour; the builder's own line
        // only in the tooltip, after it.
        QCOMPARE(StatusText(view, 0), QStringLiteral("Failed: the MOBI builder could not make the book"));
        QCOMPARE(StatusTip(view, 0), QStringLiteral("the MOBI builder could not make the book\n"
                                                    "Error: content.opf: cannot read the spine"));
        QCOMPARE(view.Model().index(0, CJobListModel::StatusColumn).data(Qt::ForegroundRole).value<QBrush>().color(),
                 folvara::ui::ErrorColour(QGuiApplication::palette()));
        QVERIFY(!bar->isVisible());

        view.ShowStart(2);
        view.ShowResult(2, folvara::app::Stopped());
        // Stopping is not a failure. The row goes back to Ready with an empty status, so the next
        // Convert takes it again.
        QCOMPARE(State(view, 2), ConvertItemState::Ready);
        QVERIFY(StatusText(view, 2).isEmpty());
    }

    void clickingTheLinkShowsTheFileAndKeepsTheSelection()
    {
        // Collects the addresses the view asks the desktop to open, so the checks can compare
        // them. It has to be there before the first click.
        DesktopRecorder desktop;
        CFolvaraView view;
        view.resize(600, 300);
        view.show();
        // The mouse events below are aimed at cell positions, which are reliable only once the
        // window is on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.AddFile(Touch(m_files.filePath(QStringLiteral("click0.pdf"))));
        view.AddFile(Touch(m_files.filePath(QStringLiteral("click1.pdf"))));
        const QString output = Touch(m_output.filePath(QStringLiteral("click1.mobi")));
        view.Model().SetSucceeded(1, output);
        // Row 0 is selected so that a click on the link in row 1 would visibly move the selection
        // if it were treated as an ordinary click on a row.
        Select(view, 0);

        const QPoint onLink = StatusCellCentre(view, 1);
        QTest::mouseMove(view.viewport(), onLink);
        QCOMPARE(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
        // Moving to a row without a link must bring the arrow back. Checking only the hand would
        // miss a cursor that is set once and never reset.
        QTest::mouseMove(view.viewport(), StatusCellCentre(view, 0));
        QCOMPARE(view.viewport()->cursor().shape(), Qt::ArrowCursor);

        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onLink);
        // No file manager on the bus here: its folder opens.
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(m_output.path())});
        QCOMPARE(view.SelectedCount(), 1);
        QVERIFY(view.selectionModel()->isRowSelected(0, {}));

        // A file that is gone: the output folder opens instead.
        QFile::remove(output);
        // The path is dropped from the tooltip as soon as the file is missing, although the row
        // still counts as finished.
        QVERIFY(StatusTip(view, 1).isEmpty());
        // False says that the file itself could not be shown, even though its folder is opened in
        // its place.
        QVERIFY(!view.OpenOutputFile(output));
        QCOMPARE(desktop.opened.last(), QUrl::fromLocalFile(m_output.path()));
    }

    void theAddDialogTakesManyFilesOfEachKind()
    {
        CMainFrame frame;
        const QDir folder(m_files.path());
        folder.mkpath(QStringLiteral("chosen"));
        const QStringList names{"one.pdf", "two.xps", "three.cbz", "four.oxps"};
        for (const QString& name : names)
            Touch(folder.filePath(QStringLiteral("chosen/") + name));
        QStringList filters;
        // The dialog is modal, so OnCommand() below does not return until it closes; the work on
        // it has to be arranged beforehand. The lambda also copies the name filters out, because
        // the dialog is finished by the time they are checked.
        const auto watcher = OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            filters = dialog->nameFilters();
            // Whole paths: the dialog may still be reading the folder it was
            // just sent to, and names alone would be looked for elsewhere.
            const QString chosen = folder.filePath(QStringLiteral("chosen"));
            dialog->setDirectory(chosen);
            // The name field takes several files as quoted names with spaces between them, for
            // example "/a/one.pdf" "/a/two.xps".
            QStringList quoted;
            for (const QString& name : names)
                quoted << QLatin1Char('"') + chosen + QLatin1Char('/') + name + QLatin1Char('"');
            // Typed into the name field as a user would: selectFile() does not
            // reliably take several names (after earlier tests it took none).
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(quoted.join(QLatin1Char(' ')));
            // QFileDialog keeps accept() protected, so it is called by name through the
            // meta-object and not directly.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        frame.OnCommand(ID_FILE_ADD);
        QCOMPARE(frame.View().ItemCount(), 4);
        QVERIFY(!filters.isEmpty());
        // The first filter is the one in force when the dialog opens, so it must cover all kinds
        // at once and not only PDF.
        for (const char* pattern : {"*.pdf", "*.xps", "*.oxps", "*.cbz"})
            QVERIFY2(filters.first().contains(QLatin1String(pattern)), pattern);
        QCOMPARE(filters.last(), QStringLiteral("All files (*)"));
        QVERIFY(frame.Action(ID_CONVERT)->isEnabled());
        // The next dialog opens where this one ended.
        QCOMPARE(folvara::app::LastDocumentFolder(), folder.filePath(QStringLiteral("chosen")));
    }

    void droppedFilesAndFoldersAreAdded()
    {
        CFolvaraView view;
        const QDir root(m_files.path());
        root.mkpath(QStringLiteral("drop/folder/inner"));
        const QString first = Touch(root.filePath(QStringLiteral("drop/dropped one.pdf")));
        const QString second = Touch(root.filePath(QStringLiteral("drop/dropped two.xps")));
        const QString folder = root.filePath(QStringLiteral("drop/folder"));
        // The names cover an extension in capitals, a kind that is not converted and a document
        // one folder deeper. They are created out of order, so the sorted result below cannot come
        // from the order of creation.
        for (const char* name : {"b.PDF", "a.oxps", "c.cbz", "notes.txt", "inner/deeper.pdf"})
            Touch(folder + u'/' + QLatin1String(name));
        QMimeData mime;
        // Of these four addresses the two files are taken as they are, the folder is opened up and
        // the remote address is ignored, since it names no local file.
        mime.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl::fromLocalFile(folder),
                      QUrl(QStringLiteral("https://example.org/remote.pdf"))});
        // Item views take drag and drop on their viewport, and a drop is preceded by an accepted
        // enter event. The test follows the same order.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &drop);
        // The folder gives the documents directly inside it, by name.
        QStringList names;
        for (const ConvertItem& item : view.Model().Items())
            names.append(QFileInfo(item.SourcePath).fileName());
        // Five rows: the two dropped files in drop order, then a.oxps, b.PDF and c.cbz from the
        // folder. The text file and the document in the inner folder are left out.
        QCOMPARE(names, (QStringList{"dropped one.pdf", "dropped two.xps", "a.oxps", "b.PDF", "c.cbz"}));
    }

    // The rows are 0 PDF, 1 XPS, 2 OpenXPS, 3 CBZ and 4 a name without extension, which shares the
    // PDF icon. Icons are compared as images because two QIcon objects cannot be compared by what
    // they show.
    void eachKindOfDocumentHasItsOwnRowIcon()
    {
        CFolvaraView view;
        QDir(m_files.path()).mkpath(QStringLiteral("kinds"));
        for (const char* name : {"kinds/a.pdf", "kinds/b.xps", "kinds/c.oxps", "kinds/d.cbz", "kinds/e"})
            view.AddFile(Touch(m_files.filePath(QLatin1String(name))));
        QList<QImage> icons;
        for (int row = 0; row < view.ItemCount(); ++row) {
            const QIcon icon = view.Model().index(row, 0).data(Qt::DecorationRole).value<QIcon>();
            // Drawn from the SVG source at twice the size for a 200% screen.
            const QPixmap sharp = icon.pixmap(QSize(24, 24), 2.0);
            // 24 by 24 at a ratio of 2.0 needs 48 by 48 real pixels. QIcon does not enlarge a
            // plain bitmap, so an icon that held only a 24 pixel picture would come out smaller
            // and fail.
            QCOMPARE(sharp.size(), QSize(48, 48));
            icons.append(icon.pixmap(QSize(24, 24), 1.0).toImage());
        }
        QVERIFY(icons[0] != icons[1]);
        QVERIFY(icons[0] != icons[3]);
        QVERIFY(icons[1] != icons[3]);
        QCOMPARE(icons[2], icons[1]); // OpenXPS is XPS
        QCOMPARE(icons[4], icons[0]);
    }

    void enterAndDoubleClickShowAFinishedRowsFile()
    {
        DesktopRecorder desktop;
        CFolvaraView view;
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.AddFile(Touch(m_files.filePath(QStringLiteral("enter0.pdf"))));
        view.AddFile(Touch(m_files.filePath(QStringLiteral("enter1.pdf"))));
        view.Model().SetSucceeded(1, Touch(m_output.filePath(QStringLiteral("enter1.mobi"))));
        // Key events are handled by the view and act on its current row, which is set before each
        // key press below.
        view.setFocus();

        view.setCurrentIndex(view.Model().index(0, 0));
        QTest::keyClick(&view, Qt::Key_Return);
        QVERIFY(desktop.opened.isEmpty()); // a waiting row has nothing to show
        view.setCurrentIndex(view.Model().index(1, 0));
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(m_output.path())});

        const QPoint onName = view.visualRect(view.Model().index(1, CJobListModel::FileColumn)).center();
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, onName);
        // One opening came from Enter and one from the double click on the name.
        QCOMPARE(desktop.opened.size(), 2);
        // On the link the first click has shown it; the second adds nothing.
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, StatusCellCentre(view, 1));
        // A double click contains two presses and two releases. Were each of them to open the
        // link, the count would be 4 or more instead of 3.
        QCOMPARE(desktop.opened.size(), 3);
    }

    // The full path through the window: rows added, Convert pressed, commands locked while the run
    // goes on, books checked on disk, then a second run that takes only the new row.
    void convertsTwoPdfsThroughTheWindow()
    {
        if (!HaveBuilder())
            QSKIP("this build carries no MOBI builder");
        CMainFrame frame;
        frame.show();
        CFolvaraView& view = frame.View();
        QDir(m_files.path()).mkpath(QStringLiteral("two"));
        view.AddFile(WritePdf(m_files.filePath(QStringLiteral("two/first.pdf")), 2));
        view.AddFile(WritePdf(m_files.filePath(QStringLiteral("two/second.pdf")), 3));

        // When a file starts, the bar must stand over that file's row.
        QList<int> startedRows;
        QList<bool> barOverRow;
        // The bar is checked inside the signal because nothing is left of it once the run is over.
        // The results are only collected here and compared later, as a failing check in a lambda
        // would leave only the lambda.
        connect(&frame.Controller(), &CConvertPDF::ConvertStart, this, [&](int row) {
            startedRows.append(row);
            const QProgressBar* bar = view.Progress().Bar();
            const QRect cell = view.visualRect(view.Model().index(row, CJobListModel::StatusColumn));
            barOverRow.append(bar && bar->isVisible() && cell.contains(bar->geometry()) &&
                              State(view, row) == ConvertItemState::Converting);
        });
        // Made before Convert is pressed so that the end of the run cannot be missed.
        QSignalSpy finished(&frame.Controller(), &CConvertPDF::RunFinished);

        frame.OnCommand(ID_CONVERT);
        QVERIFY(view.IsConverting());
        QVERIFY(!frame.Action(ID_CONVERT)->isEnabled());
        QVERIFY(!frame.Action(ID_REMOVE_ALL)->isEnabled());
        QVERIFY(!frame.Action(ID_REMOVE)->isEnabled());
        QVERIFY(frame.Action(ID_STOP)->isEnabled());
        // During a run there is no context menu and the call gives null. The unique_ptr would
        // delete a menu that did come back.
        QVERIFY(!std::unique_ptr<QMenu>(frame.CreateContextMenu()));
        // Nobody is there to answer a question, so this also shows that RemoveAll() refuses at
        // once during a run and does not ask.
        QCOMPARE(view.RemoveAll(), 0);

        QVERIFY(finished.wait(kRunTimeoutMs));
        QCOMPARE(startedRows, (QList<int>{0, 1}));
        QCOMPARE(barOverRow, (QList<bool>{true, true}));
        QVERIFY(!view.Progress().Bar()->isVisible());
        const QStringList expected{"first.mobi", "second.mobi"};
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(State(view, row), ConvertItemState::Succeeded);
            QCOMPARE(StatusText(view, row), expected[row]);
            const QString output = view.Model().Item(row).OutputPath;
            QCOMPARE(output, QDir(m_output.path()).filePath(expected[row]));
            QFile mobi(output);
            QVERIFY(mobi.open(QIODevice::ReadOnly));
            // Eight bytes at offset 60 of the header name the type and creator of the book, so the
            // first 68 bytes are just enough to tell a MOBI file from an empty or foreign one.
            QCOMPARE(mobi.read(68).mid(60, 8), QByteArray("BOOKMOBI"));
        }
        // No row is left to convert, so Convert stays off although the run has ended. Adding the
        // third file below gives it work again.
        QVERIFY(!frame.Action(ID_CONVERT)->isEnabled());
        QVERIFY(!frame.Action(ID_STOP)->isEnabled());
        QVERIFY(frame.Action(ID_REMOVE_ALL)->isEnabled());

        // Converting again converts only the row added since.
        startedRows.clear();
        view.AddFile(WritePdf(m_files.filePath(QStringLiteral("two/third.pdf")), 1));
        frame.OnCommand(ID_CONVERT);
        QVERIFY(finished.wait(kRunTimeoutMs));
        // Rows 0 and 1 have succeeded and are passed over, so the only start is that of row 2.
        QCOMPARE(startedRows, QList<int>{2});
        QCOMPARE(StatusText(view, 2), QStringLiteral("third.mobi"));
    }

    // Each row brings a file name, a function that writes the file, the Ignore images option and
    // the exact status text expected. The functions run later, in the test itself, once the folder
    // exists.
    void failingDocumentsShowTheirReasonInTheRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::function<void(const QString&)>>("write");
        QTest::addColumn<bool>("ignoreImages");
        QTest::addColumn<QString>("status");
        using Writer = std::function<void(const QString&)>;
        QTest::newRow("damaged") << "damaged.pdf"
                                 << Writer([](const QString& path) { fixtures::WriteDamagedFile(path.toStdString()); })
                                 << false << "Failed: damaged: its pages cannot be read";
        QTest::newRow("no document at all") << "notes.txt" << Writer([](const QString& path) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("Shopping list: milk, bread\n");
        }) << false << "Failed: not a PDF, XPS or CBZ document";
        // Listed, then deleted before its turn: said as plainly as the
        // command line says it.
        QTest::newRow("gone since it was listed")
            << "deleted.pdf" << Writer([](const QString&) {}) << false << "Failed: no such file";
        QTest::newRow("comic with Ignore images")
            << "comic.cbz" << Writer([](const QString& path) { fixtures::WriteCbz(path.toStdString(), 2); }) << true
            << "Failed: nothing left to convert: the document holds only pictures and 'Ignore images' is on";
    }

    // Each document fails while it is being read, before a book is built, so these cases also run
    // in builds without the builder.
    void failingDocumentsShowTheirReasonInTheRow()
    {
        QFETCH(QString, name);
        QFETCH(std::function<void(const QString&)>, write);
        QFETCH(bool, ignoreImages);
        QFETCH(QString, status);
        // The option is saved before the run starts, because the run takes its options from the
        // saved settings and not from this object.
        COptionSettings settings;
        settings.IgnoreImages = ignoreImages;
        settings.Save();
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CFolvaraView& view = frame.View();
        QDir(m_files.path()).mkpath(QStringLiteral("failing"));
        const QString path = m_files.filePath(QStringLiteral("failing/") + name);
        write(path);
        // AddFile() lists a path without judging the file, even one that is not there. AddFiles()
        // would refuse some of these, and then the failure could not be seen in the row.
        view.AddFile(path);
        QSignalSpy finished(&frame.Controller(), &CConvertPDF::RunFinished);
        frame.OnCommand(ID_CONVERT);
        QVERIFY(finished.wait(kRunTimeoutMs));
        // Put back before the checks: a failing check leaves the function at once, and the cases
        // after it would then run with the pictures ignored.
        settings.IgnoreImages = false;
        settings.Save();

        QCOMPARE(State(view, 0), ConvertItemState::Failed);
        QCOMPARE(StatusText(view, 0), status);
        // The tooltip gives the reason without the prefix. Cutting the 8 characters of "Failed: "
        // from "Failed: no such file" leaves "no such file".
        QVERIFY(StatusTip(view, 0).startsWith(status.mid(QStringLiteral("Failed: ").size())));
        // The reason can be read in the row: its column makes room for it,
        // up to half of the list.
        const int textWidth = view.fontMetrics().horizontalAdvance(status);
        // The smaller of the two widths is enough: a text 300 pixels wide in a list of 400 needs a
        // column of only 200, so a long reason cannot squeeze out the file names.
        QVERIFY2(view.columnWidth(CJobListModel::StatusColumn) >= std::min(textWidth, view.viewport()->width() / 2),
                 qPrintable(QString::number(view.columnWidth(CJobListModel::StatusColumn))));
        QVERIFY(!view.Progress().Bar()->isVisible());
        // Only the status of a finished row leads to a file; a reason must not behave like a link.
        QVERIFY(!view.Model().IsLink(view.Model().index(0, CJobListModel::StatusColumn)));
    }

    void aProtectedDocumentAsksForItsPassword_data()
    {
        QTest::addColumn<QStringList>("answers"); // typed in turn; an empty one cancels
        QTest::addColumn<QString>("status");
        // "converted" is a marker for the test and not a text the window shows. It makes the check
        // at the end look at the state and not at the status text.
        QTest::newRow("answered") << QStringList{"open sesame"} << "converted";
        QTest::newRow("wrong, then right") << QStringList{"guess", "open sesame"} << "converted";
        QTest::newRow("cancelled") << QStringList{QString()} << "Failed: needs a password";
    }

    void aProtectedDocumentAsksForItsPassword()
    {
        if (!HaveBuilder())
            QSKIP("this build carries no MOBI builder");
        QFETCH(QStringList, answers);
        QFETCH(QString, status);
        CMainFrame frame;
        CFolvaraView& view = frame.View();
        // A folder per data row keeps the three files named locked.pdf apart. Their books still
        // share one output folder, so the second can get a number in its name, and for that reason
        // no book name is compared.
        QDir(m_files.path()).mkpath(QString::fromLatin1(QTest::currentDataTag()));
        const QString path =
            m_files.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("/locked.pdf"));
        WriteLocked(path);
        view.AddFile(path);

        QStringList prompts;
        // Answering one question can arrange the next, so a new watcher is added while an older
        // one is still in its callback. The list keeps them all alive until the case ends.
        std::vector<std::shared_ptr<ModalWatcher>> watchers;
        // A std::function and not auto, because the lambda has to call itself by this name for the
        // next question.
        std::function<void()> answerNext = [&] {
            watchers.push_back(OnNextModal<QInputDialog>([&](QInputDialog* dialog) {
                prompts.append(dialog->labelText());
                QCOMPARE(dialog->textEchoMode(), QLineEdit::Password);
                // The prompt was just added, so the first question uses index 0. value() gives an
                // empty string past the end of the list, which counts as cancelling.
                const QString answer = answers.value(prompts.size() - 1);
                if (answer.isEmpty()) {
                    dialog->reject();
                    return;
                }
                // The watcher for the next question has to be in place before this one is
                // accepted. With "guess" and "open sesame", the first question finds 1 of 2
                // answers used and arranges another; the second finds 2 of 2 and does not.
                if (prompts.size() < answers.size())
                    answerNext();
                dialog->setTextValue(answer);
                dialog->accept();
            }));
        };
        answerNext();
        frame.OnCommand(ID_CONVERT);
        // RunFinished alone would not do here, since a run may end while a question is open and
        // answering it starts work again.
        WaitUntilSettled(frame);

        // The counts agree only if no question was left out and none was asked twice.
        QCOMPARE(prompts.size(), answers.size());
        for (const QString& prompt : prompts)
            QVERIFY2(prompt.contains(QStringLiteral("\"locked.pdf\"")), qPrintable(prompt));
        // A second question must say that the last answer was wrong, or it would look the same as
        // the first.
        if (prompts.size() > 1)
            QVERIFY(prompts[1].startsWith(QStringLiteral("That password does not open it.")));
        if (status == u"converted")
            QCOMPARE(State(view, 0), ConvertItemState::Succeeded);
        else
            QCOMPARE(StatusText(view, 0), status);
        // Never kept: not in the row, not in the list.
        QVERIFY(!StatusTip(view, 0).contains(QStringLiteral("sesame")));
        // The item carries a password only for the attempt; after the run the field must be empty
        // again.
        QVERIFY(view.Model().Item(0).Password.isEmpty());
    }

    // The question waits for the user while the other files convert; the
    // protected file follows once it is answered.
    void aPasswordQuestionHoldsUpNoOtherFile()
    {
        if (!HaveBuilder())
            QSKIP("this build carries no MOBI builder");
        CMainFrame frame;
        frame.show();
        CFolvaraView& view = frame.View();
        QDir(m_files.path()).mkpath(QStringLiteral("waiting"));
        const QString locked = m_files.filePath(QStringLiteral("waiting/locked.pdf"));
        WriteLocked(locked);
        view.AddFile(locked);
        view.AddFile(WritePdf(m_files.filePath(QStringLiteral("waiting/open1.pdf")), 2));
        view.AddFile(WritePdf(m_files.filePath(QStringLiteral("waiting/open2.pdf")), 2));
        QStringList progressTexts;
        // The text is taken each time a file starts, because it changes during the run and is of
        // no use afterwards.
        connect(&frame.Controller(), &CConvertPDF::ConvertStart, this,
                [&] { progressTexts.append(frame.RunProgressText()); });

        frame.OnCommand(ID_CONVERT);
        // Nobody answers: both other files are converted meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(State(view, 1) == ConvertItemState::Succeeded &&
                                     State(view, 2) == ConvertItemState::Succeeded,
                                 kRunTimeoutMs);
        // The question is still open although both other files are finished, so it never blocked
        // the run.
        QVERIFY(frame.PasswordPrompt());
        QCOMPARE(StatusText(view, 0), QStringLiteral("Needs a password"));
        // With one file at a time, nothing is done when the first file starts, and one is done
        // when the next one starts.
        QCOMPARE(progressTexts.first(), QStringLiteral("0 of 3 files done"));
        QVERIFY2(progressTexts.contains(QStringLiteral("1 of 3 files done")), qPrintable(progressTexts.join(u'|')));
        // The row offers the question again once it is cancelled.
        QTRY_VERIFY_WITH_TIMEOUT(!frame.Controller().IsRunning(), kRunTimeoutMs);
        // The run ends with the question still open, and the protected file is counted as failed
        // for the moment.
        QVERIFY2(frame.Summary().startsWith(QStringLiteral("2 converted, 1 failed in ")), qPrintable(frame.Summary()));

        // The user comes back and answers: the file is converted.
        frame.PasswordPrompt()->setTextValue(QStringLiteral("open sesame"));
        // The earlier run is over, so accepting the answer has to start the file again by itself;
        // nobody presses Convert here.
        frame.PasswordPrompt()->accept();
        WaitUntilSettled(frame);
        QCOMPARE(State(view, 0), ConvertItemState::Succeeded);
        // Only the start of the name is compared: earlier cases have put books called locked into
        // the same output folder, so this one may carry a number.
        QVERIFY2(StatusText(view, 0).startsWith(QStringLiteral("locked")), qPrintable(StatusText(view, 0)));
    }

    void openXpsAndAnExtensionlessPdfAreConverted()
    {
        if (!HaveBuilder())
            QSKIP("this build carries no MOBI builder");
        CMainFrame frame;
        CFolvaraView& view = frame.View();
        QDir(m_files.path()).mkpath(QStringLiteral("kinds-run"));
        const QString openXps = m_files.filePath(QStringLiteral("kinds-run/slides.oxps"));
        fixtures::WriteXps(openXps.toStdString(), {.pages = 2});
        view.AddFile(openXps);
        // The file has no extension, so it can be recognised only by its content. The book's name
        // is then the whole name with .mobi added.
        view.AddFile(WritePdf(m_files.filePath(QStringLiteral("kinds-run/report")), 2));
        QSignalSpy finished(&frame.Controller(), &CConvertPDF::RunFinished);
        frame.OnCommand(ID_CONVERT);
        QVERIFY(finished.wait(kRunTimeoutMs));
        QCOMPARE(StatusText(view, 0), QStringLiteral("slides.mobi"));
        QCOMPARE(StatusText(view, 1), QStringLiteral("report.mobi"));
    }

    void theEndOfARunIsSummedUpInTheStatusBar()
    {
        if (!HaveBuilder())
            QSKIP("this build carries no MOBI builder");
        CMainFrame frame;
        CFolvaraView& view = frame.View();
        QDir(m_files.path()).mkpath(QStringLiteral("summary"));
        view.AddFile(WritePdf(m_files.filePath(QStringLiteral("summary/good.pdf")), 1));
        const QString damaged = m_files.filePath(QStringLiteral("summary/bad.pdf"));
        fixtures::WriteDamagedFile(damaged.toStdString());
        view.AddFile(damaged);
        QSignalSpy finished(&frame.Controller(), &CConvertPDF::RunFinished);
        frame.OnCommand(ID_CONVERT);
        // The summary of an earlier run must not stand there while a new one goes on; it is filled
        // again when the run ends.
        QVERIFY(frame.Summary().isEmpty());
        QVERIFY(finished.wait(kRunTimeoutMs));

        // The seconds depend on the machine, so they are matched as any number while the counts
        // must be exact.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^1 converted, 1 failed in \\d+ s$")).match(frame.Summary()).hasMatch(),
            qPrintable(frame.Summary()));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Folvara"));
        // A menu's prompt covers it only for a moment.
        frame.Action(ID_CONVERT)->showStatusText(&frame);
        // Qt sends a status tip with empty text when the pointer leaves a menu entry, which clears
        // the prompt. The summary must come back after it.
        QStatusTipEvent leave{QString()};
        QApplication::sendEvent(&frame, &leave);
        QVERIFY(!frame.Summary().isEmpty());
        // The next change of the list ends it.
        view.AddFile(WritePdf(m_files.filePath(QStringLiteral("summary/next.pdf")), 1));
        QVERIFY(frame.Summary().isEmpty());
    }

    void stopEndsTheRunAndTheFileWaitsAgain()
    {
        CMainFrame frame;
        CFolvaraView& view = frame.View();
        const QString longDocument = m_files.filePath(QStringLiteral("long.pdf"));
        // Long enough that the document is still being read when its first progress message
        // arrives; a short one could be finished before Stop is pressed.
        fixtures::WriteLongDocument(longDocument.toStdString(), {.pages = 400});
        view.AddFile(longDocument);
        view.AddFile(WritePdf(m_files.filePath(QStringLiteral("after-stop.pdf")), 1));
        QSignalSpy progress(&frame.Controller(), &CConvertPDF::ConvertProgress);
        QSignalSpy finished(&frame.Controller(), &CConvertPDF::RunFinished);

        frame.OnCommand(ID_CONVERT);
        // Waiting for the first message makes sure that Stop meets a file that is truly under way.
        QVERIFY(progress.wait(kRunTimeoutMs));
        frame.OnCommand(ID_STOP);
        QVERIFY(finished.wait(kRunTimeoutMs));
        // Fewer messages than pages show that the document was given up part of the way and not
        // read to its end.
        QVERIFY(progress.size() < 400);
        QCOMPARE(State(view, 0), ConvertItemState::Ready);
        // The second file was never started, yet it counts as stopped like the first, which gives
        // the 2 in the summary below.
        QCOMPARE(State(view, 1), ConvertItemState::Ready);
        QVERIFY(!view.Progress().Bar()->isVisible());
        QVERIFY2(QRegularExpression(QStringLiteral("^0 converted, 0 failed, 2 stopped in \\d+ s$"))
                     .match(frame.Summary())
                     .hasMatch(),
                 qPrintable(frame.Summary()));
        QVERIFY(!view.IsConverting());
        QVERIFY(frame.Action(ID_CONVERT)->isEnabled());
        QVERIFY(!frame.Action(ID_STOP)->isEnabled());
        QVERIFY(frame.Action(ID_REMOVE_ALL)->isEnabled());
    }

    // A mixed batch stopped and started again at random moments: every row
    // ends converted or failed, each book is written once and whole, and
    // nothing half-written stays in the output folder.
    void aBatchStoppedAndStartedAtRandomLosesNoRowAndWritesNoBookTwice()
    {
        if (!HaveBuilder())
            QSKIP("this build carries no MOBI builder");
        // A multiple of 6, so each of the six kinds made below appears exactly 4 times. The sum at
        // the end depends on that.
        constexpr int kDocuments = 24;
        CMainFrame frame;
        CFolvaraView& view = frame.View();
        // Answers each password request with nothing, in place of the dialog. The protected files
        // then fail at once and no question holds up the batch.
        frame.Controller().SetPasswordProvider([](const QString&, int) { return std::optional<QString>(); });
        const QString folder = m_files.filePath(QStringLiteral("stress"));
        QDir().mkpath(folder);
        for (int index = 0; index < kDocuments; ++index) {
            const std::string path = QStringLiteral("%1/doc-%2.pdf").arg(folder).arg(index).toStdString();
            switch (index % 6) {
            case 0:
                fixtures::WriteDamagedFile(path);
                break;
            case 1:
                fixtures::PdfBuilder().AddPage().Text(72, 72, "locked").UserPassword("secret").Save(path);
                break;
            case 2:
                fixtures::WriteTruncatedPdf(path, 30, 0.7);
                break;
            case 3:
                fixtures::WriteLongDocument(path, {.pages = 60});
                break;
            default:
                // Only remainders 4 and 5 get here, so these documents have 2 or 3 pages: index 4
                // gives 1 + 1 and index 5 gives 1 + 2.
                WritePdf(QString::fromStdString(path), 1 + index % 3);
            }
            QVERIFY(view.AddFile(QString::fromStdString(path)));
        }
        QSignalSpy finished(&frame.Controller(), &CConvertPDF::RunFinished);
        // A fixed seed gives the same waits each time, so a failure can be repeated more easily,
        // though the timing of the threads still varies.
        QRandomGenerator random(20261215);
        // Ends as soon as no row waits any longer. The limit of 40 rounds keeps a row that never
        // finishes from looping for ever; the check after the loop then reports it.
        for (int round = 0; round < 40 && view.Model().AnyReady(); ++round) {
            frame.OnCommand(ID_CONVERT);
            // Every fourth round, 3, 7, 11 and so on, is left to run to its end, so the batch gets
            // done even if the other rounds stop early. The rest are stopped after 5 to 399 ms.
            if (round % 4 != 3) {
                QTest::qWait(random.bounded(5, 400));
                frame.OnCommand(ID_STOP);
            }
            QVERIFY(finished.wait(kRunTimeoutMs));
        }
        QVERIFY(!view.Model().AnyReady());

        QSet<QString> books;
        for (int row = 0; row < kDocuments; ++row) {
            const ConvertItem& item = view.Model().Item(row);
            QVERIFY2(item.State == ConvertItemState::Succeeded || item.State == ConvertItemState::Failed,
                     qPrintable(item.SourcePath));
            if (item.State != ConvertItemState::Succeeded)
                continue;
            // Two rows naming the same file would mean that one book had overwritten the other.
            QVERIFY2(!books.contains(item.OutputPath), qPrintable(item.OutputPath));
            books.insert(item.OutputPath);
            QFile mobi(item.OutputPath);
            QVERIFY(mobi.open(QIODevice::ReadOnly));
            QCOMPARE(mobi.read(68).mid(60, 8), QByteArray("BOOKMOBI"));
        }
        // 2 * 24 / 6 is 8 files that fail, which leaves 16 books. The truncated documents are
        // among the 16: what is left of them is still converted.
        QCOMPARE(books.size(), kDocuments - 2 * kDocuments / 6); // the damaged and the locked fail
        const QStringList written =
            QDir(m_output.path()).entryList({QStringLiteral("doc-*")}, QDir::Files | QDir::Hidden);
        // The files on disk are counted against the rows. A book written twice under a numbered
        // name would make this count too high even though the rows look right.
        QCOMPARE(written.size(), books.size());
        // Names that start with a dot are hidden, so without QDir::Hidden this list would be empty
        // whatever lay in the folder.
        QVERIFY(QDir(m_output.path()).entryList({QStringLiteral(".folvara-*")}, QDir::Files | QDir::Hidden).isEmpty());
    }

    void closingDuringARunAsksAndKeepsTheUnfinishedList()
    {
        // Held by pointer so that the case can destroy the window at a chosen moment, in the
        // middle of its work.
        auto frame = std::make_unique<CMainFrame>();
        frame->show();
        const QString longDocument = m_files.filePath(QStringLiteral("closing.pdf"));
        fixtures::WriteLongDocument(longDocument.toStdString(), {.pages = 400});
        const QString next = WritePdf(m_files.filePath(QStringLiteral("closing-next.pdf")), 1);
        frame->View().AddFile(longDocument);
        frame->View().AddFile(next);
        QSignalSpy progress(&frame->Controller(), &CConvertPDF::ConvertProgress);
        frame->OnCommand(ID_CONVERT);
        QVERIFY(progress.wait(kRunTimeoutMs));

        // No: the run goes on.
        auto answer = AnswerNextMessageBox(QMessageBox::No);
        // close() does not return before the question is answered, so the answer has been arranged
        // just above it.
        frame->close();
        QVERIFY(answer->shown);
        QVERIFY(answer->text.startsWith(QStringLiteral("A conversion is running. Stop it and quit?")));
        QVERIFY(frame->isVisible());
        QVERIFY(frame->Controller().IsRunning());

        answer = AnswerNextMessageBox(QMessageBox::Yes);
        frame->close();
        QVERIFY(!frame->isVisible());
        // Destroying the window waits for the stopped worker; nothing it
        // used is touched afterwards.
        frame.reset();
        // Turns the event loop for a moment, so that an event still on its way to the destroyed
        // window would do its damage here and not in a later case.
        QTest::qWait(50);

        // The next start offers the list again, once.
        CMainFrame again;
        answer = AnswerNextMessageBox(QMessageBox::Yes);
        again.OfferToRestoreUnfinished();
        QVERIFY(answer->shown);
        // Both files come back: the one that was interrupted and the one that had not started.
        QCOMPARE(again.View().ItemCount(), 2);
        QCOMPARE(again.View().Model().Item(1).SourcePath, next);
        // No answer is arranged for this window. The first offer has used up the saved list, so
        // neither a question nor a row may appear.
        CMainFrame third;
        third.OfferToRestoreUnfinished();
        QCOMPARE(third.View().ItemCount(), 0);
    }

    // Rows that did not succeed are converted again by Convert, with the
    // settings of now; "Convert again" redoes a finished one.
    void failedRowsAreConvertedAgain()
    {
        if (!HaveBuilder())
            QSKIP("this build carries no MOBI builder");
        COptionSettings settings;
        // The comic holds only pictures, so this option makes the first run fail for certain;
        // turning it off later is what lets the second one succeed.
        settings.IgnoreImages = true;
        settings.Save();
        CMainFrame frame;
        CFolvaraView& view = frame.View();
        QDir(m_files.path()).mkpath(QStringLiteral("again"));
        const QString comic = m_files.filePath(QStringLiteral("again/comic.cbz"));
        fixtures::WriteCbz(comic.toStdString(), 2);
        view.AddFile(comic);
        QSignalSpy finished(&frame.Controller(), &CConvertPDF::RunFinished);
        frame.OnCommand(ID_CONVERT);
        QVERIFY(finished.wait(kRunTimeoutMs));
        QCOMPARE(State(view, 0), ConvertItemState::Failed);
        // A failed row still counts as work for Convert, unlike a finished one, for which the
        // button is off after the second run.
        QVERIFY(frame.Action(ID_CONVERT)->isEnabled());

        settings.IgnoreImages = false;
        settings.Save();
        frame.OnCommand(ID_CONVERT);
        QVERIFY(finished.wait(kRunTimeoutMs));
        QCOMPARE(StatusText(view, 0), QStringLiteral("comic.mobi"));
        QVERIFY(!frame.Action(ID_CONVERT)->isEnabled());

        // Adding it again selects the row and says so.
        QCOMPARE(view.AddFiles({comic}), 0);
        // A refused file is not ignored in silence: the row that is already there is selected, so
        // the user can find it in a long list.
        QVERIFY(view.selectionModel()->isRowSelected(0, {}));
        QCOMPARE(frame.Summary(), QStringLiteral("comic.cbz is on the list already."));

        // The caller owns the menu. It has to stay alive until trigger() has been called, as its
        // actions go with it.
        std::unique_ptr<QMenu> menu(frame.CreateContextMenu());
        QAction* again = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == u"Convert again")
                again = action;
        QVERIFY(again && again->isEnabled());
        again->trigger();
        QVERIFY(finished.wait(kRunTimeoutMs));
        // The first book is kept and not overwritten, so the new one gets a number.
        QCOMPARE(StatusText(view, 0), QStringLiteral("comic (1).mobi"));
    }

    // A folder on a device that is not plugged in: nothing starts, nothing
    // goes elsewhere.
    void aVanishedOutputFolderStartsNoBatch()
    {
        const QString device = m_files.filePath(QStringLiteral("reader/documents"));
        QVERIFY(QDir().mkpath(device));
        COptionSettings settings;
        settings.OutputPath = device;
        settings.Save();
        // Removes the parent as well, so that the whole path is missing, as with a device that has
        // been unplugged. The settings were saved while it still existed.
        QVERIFY(QDir(m_files.filePath(QStringLiteral("reader"))).removeRecursively());

        CMainFrame frame;
        frame.View().AddFile(WritePdf(m_files.filePath(QStringLiteral("vanished.pdf")), 1));
        QSignalSpy started(&frame.Controller(), &CConvertPDF::ConvertStart);
        const auto answer = AnswerNextMessageBox(QMessageBox::Cancel);
        frame.OnCommand(ID_CONVERT);
        QVERIFY(answer->shown);
        // Only the first line of the message is compared; section() with 0 and 0 cuts the text at
        // the first line break.
        QCOMPARE(answer->text.section(u'\n', 0, 0),
                 QStringLiteral("The output folder %1 is not available.").arg(device));
        QVERIFY(!frame.Controller().IsRunning());
        // Gives a start that was merely delayed the time to arrive, since a count taken at once
        // would be 0 either way.
        QTest::qWait(100);
        QCOMPARE(started.size(), 0);
        QCOMPARE(State(frame.View(), 0), ConvertItemState::Ready);
        // The missing folder must not be created again, because the books would then lie on the
        // computer and not on the device.
        QVERIFY(!QFileInfo::exists(device));
        // The setting keeps the missing path, so converting works again once the device is back.
        QCOMPARE(COptionSettings().OutputPath, device);

        // Later cases share the saved settings and need an output folder that exists.
        settings.OutputPath = m_output.path();
        settings.Save();
    }

    void theRunningRowIsKeptInViewUntilTheUserScrolls()
    {
        CFolvaraView view;
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QDir(m_files.path()).mkpath(QStringLiteral("long-list"));
        // Forty rows do not fit into a view 200 pixels high, so rows 30 and 35 start out of sight
        // and can be seen only if the view scrolls.
        for (int i = 0; i < 40; ++i)
            view.AddFile(Touch(m_files.filePath(QStringLiteral("long-list/row%1.pdf").arg(i))));
        const auto visible = [&](int row) {
            // A row counts as visible if any part of it shows, so one cut off at the edge is
            // enough.
            return view.viewport()->rect().intersects(view.visualRect(view.Model().index(row, 0)));
        };
        view.SetConverting(true);
        view.ShowStart(30);
        QVERIFY(visible(30));
        view.ShowResult(30, folvara::app::Failed(folvara::app::FailureKind::CannotOpen));

        // The user scrolls back to the top: the list stays there.
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        // triggerAction() moves the bar as a user's action does and emits actionTriggered, which a
        // plain setValue() would not. From here on the run must no longer move the list.
        QVERIFY(!view.IsFollowingTheRun());
        view.ShowStart(35);
        QVERIFY(!visible(35));
        QVERIFY(visible(0));
        view.SetConverting(false);
    }

    void filesThatCannotBeConvertedAreRefusedWithTheirReason()
    {
        CMainFrame frame;
        CFolvaraView& view = frame.View();
        QVERIFY(!view.EmptyListHint().isEmpty());
        QDir(m_files.path()).mkpath(QStringLiteral("refused"));
        const QString picture = m_files.filePath(QStringLiteral("refused/photo.png"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first bytes of a PNG picture, so the content as well as the name says that this is
        // no document.
        file.write("\x89PNG\r\n\x1a\n");
        file.close();
        // Only a path: no file is made for it.
        const QString missing = m_files.filePath(QStringLiteral("refused/gone.pdf"));
        // A PDF under another name is taken.
        const QString renamed = WritePdf(m_files.filePath(QStringLiteral("refused/scan.dat")), 1);

        // Only the renamed PDF is added; the other two are refused one by one and do not hold it
        // back. The summary names them in the order given, joined by a semicolon.
        QCOMPARE(view.AddFiles({picture, missing, renamed}), 1);
        QCOMPARE(frame.Summary(), QStringLiteral("photo.png was not added: not a PDF, XPS or CBZ document; "
                                                 "gone.pdf was not added: no such file"));
        QVERIFY(view.EmptyListHint().isEmpty());
    }

    void openFailuresSayWhatAndOfferToCopyThePath()
    {
        CMainFrame frame;
        frame.show();
        const QString book = m_output.filePath(QStringLiteral("nowhere.mobi"));
        // Signals are public functions in Qt, so the failure can be sent by hand and no desktop
        // has to fail for it. The book named here does not exist.
        emit frame.View().OpenFailed(book);
        QCOMPARE(frame.Summary(), QStringLiteral("Nothing on this computer opened %1").arg(book));
        QVERIFY(frame.CopyPathButton()->isVisible());
        frame.CopyPathButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), book);
        // The button belongs to this one message and goes away once it has been used.
        QVERIFY(!frame.CopyPathButton()->isVisible());
    }
};

// The class is declared in a source file and not in a header, so the moc output has to be included
// at the end; without it the parts behind Q_OBJECT would be missing when linking.
FOLVARA_UI_TEST_MAIN(FileListTest)
#include "FileListTest.moc"
