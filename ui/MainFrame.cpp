// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/MainFrame.h"

#include "app/ConvertFailure.h"
#include "app/ConvertPDF.h"
#include "app/OptionSettings.h"
#include "app/SessionMemory.h"
#include "res/MenuTemplate.h"
#include "ui/AboutDlg.h"
#include "ui/CommandActions.h"
#include "ui/DesktopOpen.h"
#include "ui/FolvaraView.h"
#include "ui/HelpWindow.h"
#include "ui/JobListModel.h"
#include "ui/MainToolBar.h"
#include "ui/OptionSettingDlg.h"
#include "ui/PasswordDialog.h"
#include "ui/ProgramLinks.h"
#include "ui/ResourceText.h"
#include "ui/TaskbarProgress.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <memory>

namespace
{

// Ties the menu, toolbar, file list, status bar and conversion controller of the main window
// together. A command from any action arrives in OnCommand, and whatever starts a conversion ends
// in StartRows, which hands the controller a copy of the list. The controller's signals then
// update the rows through the view, and the progress count and the final summary are worked out
// from those row states, not from separate counters. m_runRows names the rows of the current
// batch, while m_passwordQueue and m_passwordPrompt line up password questions, one dialog at a
// time. A password answered during a run is used by a follow-up run that OnRunFinished starts
// before it sums up.
constexpr int kRunBarWidth = 120;

// "4 s", "2 min 5 s", "1 h 3 min": how long a run took, to the second.
QString Duration(qint64 milliseconds)
{
    // Rounds to the nearest second before a unit is chosen, so 59,600 ms becomes 60 s and prints
    // as "1 min 0 s", not "60 s".
    const qint64 seconds = (milliseconds + 500) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    // Leftover seconds are dropped here: 3,779 s gives 1 h, and the remaining 179 s divided by 60
    // gives 2 min.
    return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

// The engine's reasons for a protected document that was not opened.
bool NeedsPassword(const folvara::app::ConvertFailure& failure)
{
    // The kind counts only together with a Failed outcome; with any other outcome the row is not
    // queued for a password.
    return failure.outcome == folvara::app::Outcome::Failed &&
           (failure.kind == folvara::app::FailureKind::NeedsPassword ||
            failure.kind == folvara::app::FailureKind::WrongPassword);
}

} // namespace

// Members are initialised in the order the class declares them, so m_actions has to stay declared
// ahead of m_toolBar, which dereferences it here.
CMainFrame::CMainFrame(const QString& skinFolder, QWidget* parent)
    : QMainWindow(parent), m_actions(new CCommandActions(this)), m_view(new CFolvaraView(this)),
      m_toolBar(new CMainToolBar(*m_actions, skinFolder.isEmpty() ? CMainToolBar::GetSkinFolder() : skinFolder, this)),
      m_controller(new CConvertPDF(this)), m_summary(new QLabel(this)), m_runStatus(new QLabel(this)),
      m_runBar(new QProgressBar(this)), m_copyPath(new QPushButton(ResourceText(IDS_COPY_PATH), this))
{
    setWindowTitle(ResourceText(IDR_MAINFRAME));
    setWindowIcon(QIcon(QStringLiteral(":/res/folvara.png")));
    // A fixed window: no sizing border, no maximise button; it can be minimised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    CreateMenuBar();
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    statusBar()->setSizeGripEnabled(false);
    // A normal item: menu prompts cover it for a moment, then it shows again.
    m_summary->setObjectName(QStringLiteral("batchSummary"));
    // The stretch factor of 1 gives the summary the free width and pushes the items after it to
    // the right.
    statusBar()->addWidget(m_summary, 1);
    m_copyPath->setObjectName(QStringLiteral("copyPath"));
    m_copyPath->setFlat(true);
    m_copyPath->hide();
    statusBar()->addWidget(m_copyPath);
    m_runStatus->setObjectName(QStringLiteral("runProgress"));
    m_runBar->setObjectName(QStringLiteral("runProgressBar"));
    m_runBar->setMaximumWidth(kRunBarWidth);
    m_runBar->setTextVisible(false);
    // Permanent widgets are not covered by temporary status messages, so the count stays readable
    // while a menu prompt hides the summary.
    statusBar()->addPermanentWidget(m_runStatus);
    statusBar()->addPermanentWidget(m_runBar);
    m_runStatus->hide();
    m_runBar->hide();
    setCentralWidget(m_view);
    // The keys shown in the menu work wherever the window has the focus.
    for (QAction* action : m_actions->Actions())
        if (!action->shortcut().isEmpty())
            addAction(action);

    // The signals are connected before UpdateCommandStates is called below, so that states the
    // view reports there already reach the slots that enable and grey the actions.
    connect(m_actions, &CCommandActions::Triggered, this, &CMainFrame::OnCommand);
    connect(m_view, &CFolvaraView::RemoveStatesChanged, this, &CMainFrame::SetRemoveStates);
    connect(m_view, &CFolvaraView::ConvertStatesChanged, this, &CMainFrame::SetConvertStates);
    connect(m_view, &CFolvaraView::Notice, this, &CMainFrame::ShowNotice);
    connect(m_view, &CFolvaraView::OpenFailed, this, &CMainFrame::ShowOpenFailed);
    connect(m_copyPath, &QPushButton::clicked, this, [this] { CopyPath(m_pathToCopy); });
    // A changed list makes the last run's summary old news.
    connect(m_view->model(), &QAbstractItemModel::rowsInserted, this, &CMainFrame::ClearSummary);
    connect(m_view->model(), &QAbstractItemModel::rowsRemoved, this, &CMainFrame::ClearSummary);
    connect(m_view->model(), &QAbstractItemModel::modelReset, this, &CMainFrame::ClearSummary);
    ConnectController();
    m_view->UpdateCommandStates();

    setFixedSize(kWidth, kHeight);
    CentreOnScreen();
    // The columns are laid out for the fixed width, which is why this follows setFixedSize.
    m_view->SetupColumns(kWidth);
    setWindowTitle(ResourceText(IDS_APP_TITLE));
}

// Deleting the controller here also takes it out of the window's children, so the base class does
// not delete it a second time. Left to the base class, the children would go in an order this
// class does not control.
CMainFrame::~CMainFrame()
{
    // The controller stops the run and waits for its worker; it must go
    // before the list it reports into.
    delete m_controller;
}

QAction* CMainFrame::Action(int command) const
{
    return m_actions->Action(command);
}

QString CMainFrame::Summary() const
{
    return m_summary->text();
}

QString CMainFrame::RunProgressText() const
{
    // isVisibleTo asks whether the label would show if the window did, so the text is also
    // returned while the window itself is hidden.
    return m_runStatus->isVisibleTo(this) ? m_runStatus->text() : QString();
}

void CMainFrame::AddFiles(const QStringList& paths)
{
    m_view->AddFiles(paths);
}

void CMainFrame::ConnectController()
{
    m_controller->SetNotifyWindow(m_view);
    connect(m_controller, &CConvertPDF::ConvertStart, m_view, &CFolvaraView::ShowStart);
    connect(m_controller, &CConvertPDF::ConvertRange, m_view, &CFolvaraView::ShowRange);
    connect(m_controller, &CConvertPDF::ConvertProgress, m_view, &CFolvaraView::ShowProgress);
    // The row is updated before OnFileEnded, because the progress count reads the row states; the
    // other way round, the file just finished would be missing from it. OnFileResult keeps the
    // same order.
    connect(m_controller, &CConvertPDF::ConvertDone, this, [this](int index, const QString& outputPath) {
        m_view->ShowDone(index, outputPath);
        OnFileEnded();
    });
    connect(m_controller, &CConvertPDF::ConvertDamaged, m_view, &CFolvaraView::ShowDamaged);
    connect(m_controller, &CConvertPDF::ConvertMessages, m_view, &CFolvaraView::ShowMessages);
    connect(m_controller, &CConvertPDF::ConvertResult, this, &CMainFrame::OnFileResult);
    // No password provider: a protected file ends its turn at once, and the
    // window asks for its password without holding up the others.
    connect(m_controller, &CConvertPDF::RunFinished, this, &CMainFrame::OnRunFinished);
}

// Returns true at once when OutputFolderProblem has nothing to report. Otherwise the user can pick
// another folder, which is saved to the settings and so stays in force after this run. Cancelling
// either dialog, or choosing something that is not a folder, returns false and leaves the settings
// as they were.
bool CMainFrame::EnsureOutputFolder()
{
    COptionSettings settings;
    if (OutputFolderProblem(settings.OutputPath).isEmpty())
        return true;
    QMessageBox question(QMessageBox::Warning, ResourceText(IDS_APP_TITLE),
                         ResourceText(IDS_OUTPUT_UNAVAILABLE).arg(QDir::toNativeSeparators(settings.OutputPath)),
                         QMessageBox::Cancel, this);
    question.setObjectName(QStringLiteral("outputFolderUnavailable"));
    QPushButton* choose = question.addButton(ResourceText(IDS_CHOOSE_FOLDER), QMessageBox::AcceptRole);
    question.setDefaultButton(choose);
    question.exec();
    // Closing the box with Escape or its close button counts as Cancel, since only the added
    // button leads on.
    if (question.clickedButton() != choose)
        return false;
    const QString chosen = QFileDialog::getExistingDirectory(this, ResourceText(IDS_SELECT_OUTPUT_PATH));
    if (chosen.isEmpty() || !IsFolder(chosen))
        return false;
    settings.OutputPath = chosen;
    settings.Save();
    return true;
}

void CMainFrame::StartConversion()
{
    if (m_controller->IsRunning() || !m_view->Model().AnyToConvert())
        return;
    // Nothing starts while the books would have nowhere to go: a folder on
    // a device that is not plugged in is never swapped for another.
    if (!EnsureOutputFolder())
        return;
    CJobListModel& model = m_view->Model();
    QList<int> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        // This is a copy taken before MakeReady changes the row, so a failed row still reads as
        // Failed in the test below, which therefore accepts both states.
        const ConvertItemState state = model.Item(row).State;
        if (state == ConvertItemState::Failed)
            model.MakeReady(row);
        if (state == ConvertItemState::Ready || state == ConvertItemState::Failed)
            rows.append(row);
    }
    StartRows(rows, false);
}

// Takes every selected row, finished ones included, so a book that was already made is made again.
// The folder is checked before MakeReady, so that declining it does not cost the rows their last
// results.
void CMainFrame::ConvertSelectedAgain()
{
    if (m_controller->IsRunning())
        return;
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty() || !EnsureOutputFolder())
        return;
    for (int row : rows)
        m_view->Model().MakeReady(row);
    StartRows(rows, false);
}

// Rows to convert must be Ready in the model before this is called, because the states are copied
// here. With rows 1, 2 and 4 Ready and rows = {2}, the copy marks 1 and 4 as Succeeded and the
// controller takes just row 2, while the visible list still shows all three as waiting.
void CMainFrame::StartRows(const QList<int>& rows, bool followUp)
{
    // The controller converts the Ready entries of its copy: the rows left
    // out are marked otherwise there.
    ConvertItemList jobs = m_view->Model().Items();
    for (int row = 0; row < jobs.size(); ++row)
        if (!rows.contains(row) && jobs[row].State == ConvertItemState::Ready)
            jobs[row].State = ConvertItemState::Succeeded;
    // When the controller refuses to start, m_runRows, the clock and the stop flag keep their
    // values from the batch before.
    if (rows.isEmpty() || !m_controller->Start(jobs))
        return;
    // A follow-up keeps the rows and the clock of its batch, so the summary covers both runs and
    // the time includes the first one.
    if (!followUp) {
        m_runRows = rows;
        m_runClock.start();
    }
    // Cleared for each run that starts, or an earlier Stop would keep later batches from getting
    // their follow-up.
    m_stopRequested = false;
    m_view->SetConverting(true);
    UpdateRunProgress();
}

// The waiting mark is set after ShowResult has recorded the failure, and before AskNextPassword,
// which passes over rows without the mark. The dialog opens without blocking, so the count below
// is updated while the question is still on screen.
void CMainFrame::OnFileResult(int index, const folvara::app::ConvertFailure& failure)
{
    m_view->ShowResult(index, failure);
    if (NeedsPassword(failure) && m_view->Model().IsValidRow(index)) {
        m_view->Model().SetWaitingForPassword(index, true);
        if (!m_passwordQueue.contains(index))
            m_passwordQueue.append(index);
        AskNextPassword();
    }
    OnFileEnded();
}

void CMainFrame::OnFileEnded()
{
    UpdateRunProgress();
}

// Recounts the whole batch each time, so it can be called at any moment and as often as needed.
// With 10 rows, of which 3 succeeded, 1 failed and 1 failed but waits for its password, it shows 4
// of 10 and gives the taskbar 0.4.
void CMainFrame::UpdateRunProgress()
{
    const bool running = m_controller->IsRunning();
    m_runStatus->setVisible(running);
    m_runBar->setVisible(running);
    if (!running) {
        folvara::ui::ShowTaskbarProgress(0, false);
        return;
    }
    const CJobListModel& model = m_view->Model();
    const int total = static_cast<int>(m_runRows.size());
    // A file that waits for its password is not done yet.
    const int done = static_cast<int>(std::count_if(m_runRows.begin(), m_runRows.end(), [&](int row) {
        if (!model.IsValidRow(row) || model.IsWaitingForPassword(row))
            return false;
        const ConvertItemState state = model.Item(row).State;
        return state == ConvertItemState::Succeeded || state == ConvertItemState::Failed;
    }));
    m_runStatus->setText(ResourceText(IDS_RUN_PROGRESS).arg(done).arg(total));
    // A range of 0 to 0 would turn the bar into a busy indicator, so the upper end is at least 1.
    m_runBar->setRange(0, std::max(total, 1));
    m_runBar->setValue(done);
    folvara::ui::ShowTaskbarProgress(total > 0 ? static_cast<double>(done) / total : 0.0, true);
}

// Either carries the batch on with a follow-up run or closes it with the summary. A row still
// waiting for its password is Failed in the model, so the summary counts it as failed although the
// progress count left it out.
void CMainFrame::OnRunFinished()
{
    CJobListModel& model = m_view->Model();
    // Files that got their password while the run went on are converted now.
    QList<int> answered;
    // Ready together with a password marks a row answered during the run; a Ready row without one
    // was merely not reached.
    for (int row : m_runRows)
        if (model.IsValidRow(row) && model.Item(row).State == ConvertItemState::Ready &&
            !model.Item(row).Password.isEmpty())
            answered.append(row);
    if (!m_stopRequested && !answered.isEmpty()) {
        StartRows(answered, true);
        // If the follow-up did not start, the batch ends below like any other, and its answered
        // rows count as stopped.
        if (m_controller->IsRunning())
            return;
    }

    m_view->SetConverting(false);
    m_view->ShowRunEnded();
    UpdateRunProgress();
    int converted = 0;
    int failed = 0;
    int stopped = 0;
    for (int row : m_runRows) {
        if (!model.IsValidRow(row))
            continue;
        switch (model.Item(row).State) {
        case ConvertItemState::Succeeded:
            ++converted;
            break;
        case ConvertItemState::Failed:
            ++failed;
            break;
        // Whatever neither succeeded nor failed counts as stopped: of 10 rows with 6 converted and
        // 1 failed, the other 3 land here and select the longer summary text.
        default:
            ++stopped;
        }
    }
    const QString duration = Duration(m_runClock.isValid() ? m_runClock.elapsed() : 0);
    if (stopped > 0)
        m_summary->setText(
            ResourceText(IDS_BATCH_SUMMARY_STOPPED).arg(converted).arg(failed).arg(stopped).arg(duration));
    else
        m_summary->setText(ResourceText(IDS_BATCH_SUMMARY).arg(converted).arg(failed).arg(duration));
    m_copyPath->hide();
    // Asks for attention without taking the focus from the window the user is working in.
    if (!isActiveWindow())
        QApplication::alert(this);
}

// Reached from the context menu, also after the question was cancelled. Cancelling took the
// waiting mark off, so it is set again here; without it AskNextPassword would discard the row.
void CMainFrame::AskForPassword(int row)
{
    if (!m_passwordQueue.contains(row))
        m_passwordQueue.append(row);
    m_view->Model().SetWaitingForPassword(row, true);
    AskNextPassword();
}

void CMainFrame::AskNextPassword()
{
    // One question at a time; the others wait their turn.
    if (m_passwordPrompt || m_passwordQueue.isEmpty())
        return;
    const int row = m_passwordQueue.takeFirst();
    CJobListModel& model = m_view->Model();
    // The row may have been removed or made ready since it was queued. Each call takes one row off
    // the queue, so the recursion ends when the queue is empty.
    if (!model.IsWaitingForPassword(row)) {
        AskNextPassword();
        return;
    }
    const bool wrongBefore = model.Failure(row).kind == folvara::app::FailureKind::WrongPassword;
    const QString source = model.Item(row).SourcePath;
    QInputDialog* dialog = folvara::ui::MakePasswordDialog(this, source, wrongBefore ? 2 : 1);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_passwordPrompt = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog, row, source](int result) {
        CJobListModel& model = m_view->Model();
        // The list may have changed while the question waited.
        const int current = model.RowOf(source) == row ? row : -1;
        if (current >= 0 && model.IsWaitingForPassword(current)) {
            if (result == QDialog::Accepted) {
                model.SetPassword(current, dialog->textValue());
                // Without a run, the answered row becomes a batch of its own. During one it stays
                // Ready with its password until OnRunFinished collects it.
                if (!m_controller->IsRunning())
                    StartRows({current}, false);
            } else {
                model.SetWaitingForPassword(current, false);
            }
        }
        // Empties the field so that the dialog does not hold the password until it is deleted.
        dialog->setTextValue(QString());
        // The dialog still exists at this point, so the pointer has to be reset by hand; otherwise
        // AskNextPassword would take the question as still open and return.
        m_passwordPrompt = nullptr;
        m_view->UpdateCommandStates();
        AskNextPassword();
    });
    // Window-modal and not waited for: the batch goes on meanwhile.
    dialog->open();
}

void CMainFrame::ShowNotice(const QString& text)
{
    m_summary->setText(text);
    // The button belongs to the message just replaced, and its path would not fit the new text.
    m_copyPath->hide();
}

void CMainFrame::ShowOpenFailed(const QString& path)
{
    m_summary->setText(ResourceText(IDS_OPEN_FAILED).arg(QDir::toNativeSeparators(path)));
    m_pathToCopy = path;
    m_copyPath->show();
}

// Serves both the status bar button and the context menu. An empty path leaves the clipboard and
// the message untouched.
void CMainFrame::CopyPath(const QString& path)
{
    if (path.isEmpty())
        return;
    QApplication::clipboard()->setText(QDir::toNativeSeparators(path));
    m_summary->setText(ResourceText(IDS_PATH_COPIED).arg(QDir::toNativeSeparators(path)));
    m_copyPath->hide();
}

// Closing the help window deletes it and thereby clears the QPointer, so the next call builds a
// new one; while it is open, the same window is brought to the front.
void CMainFrame::ShowHelp()
{
    if (!m_helpWindow) {
        m_helpWindow = new CHelpWindow(UserGuidePath(), this);
        m_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void CMainFrame::ClearSummary()
{
    m_summary->clear();
    m_copyPath->hide();
}

// The menu takes the same QAction objects as the toolbar, so enabling or greying one of them shows
// in both places.
void CMainFrame::CreateMenuBar()
{
    for (const MenuPopupTemplate& popup : kMainMenu) {
        QMenu* menu = menuBar()->addMenu(UiText(popup.title));
        for (int i = 0; i < popup.itemCount; ++i) {
            if (popup.items[i].command == kMenuSeparator)
                menu->addSeparator();
            else
                menu->addAction(m_actions->Action(popup.items[i].command));
        }
    }
}

void CMainFrame::CentreOnScreen()
{
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // With 1920 x 1040 pixels available from the origin, the centre is (959, 519) and the
        // window's corner goes to (624, 279).
        move(available.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

void CMainFrame::OnCommand(int command)
{
    // Comes before the command runs, so a message the command itself sets stays visible. A number
    // without a case still clears the old message.
    ClearSummary();
    switch (command) {
    case ID_FILE_ADD:
        m_view->BrowseForFiles(this);
        m_view->UpdateCommandStates();
        break;
    case ID_REMOVE:
        m_view->RemoveSelected();
        break;
    case ID_REMOVE_ALL:
        m_view->RemoveAll();
        break;
    case ID_CONVERT:
        StartConversion();
        break;
    case ID_STOP:
        // Set before Stop, so that OnRunFinished finds it whenever the end of the run is reported
        // and starts no follow-up.
        m_stopRequested = true;
        m_controller->Stop();
        break;
    case ID_SETTINGS: {
        COptionSettingDlg dialog(this);
        dialog.exec();
        break;
    }
    case ID_OPEN_OUTPUT_FOLDER: {
        // The folder the settings name, or the default one when that is no folder.
        const QString folder = OutputFolderToOpen();
        if (!OpenLocalPath(folder))
            ShowOpenFailed(folder);
        break;
    }
    case ID_HELP_DOCUMENT:
        ShowHelp();
        break;
    case ID_HOMEPAGE:
        if (!OpenWebAddress(HomepageAddress()))
            ShowOpenFailed(HomepageAddress());
        break;
    case ID_APP_ABOUT: {
        // The command can also come while another window of the program is active; the dialog then
        // belongs to that window and opens over it.
        QWidget* active = QApplication::activeWindow();
        CAboutDlg dialog(active ? active : this);
        dialog.exec();
        break;
    }
    case ID_APP_EXIT:
        // Goes through closeEvent, so leaving by the menu asks the same question during a run as
        // the close button does.
        close();
        break;
    default:
        break;
    }
}

QList<int> CMainFrame::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model does not promise row order; after sorting, the first entry is the
    // topmost selected row, which CreateContextMenu relies on.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QMenu* CMainFrame::CreateContextMenu()
{
    if (m_view->IsConverting())
        return nullptr;
    // The menu has no parent, so it lives until the caller deletes it. The shared actions added to
    // it belong to m_actions and outlive it.
    auto* menu = new QMenu;
    for (int i = 0; i < kContextMenuItemCount; ++i)
        menu->addAction(m_actions->Action(kFileMenuItems[i].command));
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return menu;
    menu->addSeparator();
    const CJobListModel& model = m_view->Model();
    const bool anyDone = std::any_of(rows.begin(), rows.end(), [&](int row) {
        return model.Item(row).State == ConvertItemState::Succeeded ||
               model.Item(row).State == ConvertItemState::Failed;
    });
    QAction* again = menu->addAction(ResourceText(IDS_CONVERT_AGAIN), this, &CMainFrame::ConvertSelectedAgain);
    again->setEnabled(anyDone);
    const int first = rows.first();
    // Offered for a single row only, as the question is about one file. A row whose password was
    // given is Ready again and no longer gets the entry.
    if (rows.size() == 1 && NeedsPassword(model.Failure(first)) && model.Item(first).State == ConvertItemState::Failed)
        menu->addAction(ResourceText(IDS_ENTER_PASSWORD), this, [this, first] { AskForPassword(first); });
    // The book when there is one, else the document.
    const ConvertItem& item = model.Item(first);
    // With several rows selected, the path is that of the topmost one. It is captured by value, so
    // the entry does not depend on the row staying in the list.
    const QString path = item.State == ConvertItemState::Succeeded ? item.OutputPath : item.SourcePath;
    menu->addAction(ResourceText(IDS_COPY_PATH), this, [this, path] { CopyPath(path); });
    return menu;
}

void CMainFrame::contextMenuEvent(QContextMenuEvent* event)
{
    // exec returns once the menu is closed, and the pointer then deletes it. During a run there is
    // no menu, but the event is accepted all the same.
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    if (menu)
        menu->exec(event->globalPos());
    event->accept();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_controller->IsRunning()) {
        // No is the default, so pressing Enter keeps the run going. Messages are still handled
        // while the question is open, so files may finish meanwhile; the states are therefore read
        // after the answer.
        const auto answer = QMessageBox::question(this, ResourceText(IDS_APP_TITLE), ResourceText(IDS_CLOSE_DURING_RUN),
                                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        // The documents not converted yet are offered at the next start.
        QStringList unfinished;
        // Failed documents and those waiting for a password are kept too, not just the ones never
        // started.
        for (const ConvertItem& item : m_view->Model().Items())
            if (item.State != ConvertItemState::Succeeded)
                unfinished.append(item.SourcePath);
        folvara::app::SaveUnfinishedDocuments(unfinished);
        m_stopRequested = true;
    }
    m_controller->Stop();
    QMainWindow::closeEvent(event);
}

// Meant to be called once the window can show a question; accepted documents go through AddFiles
// like any others and wait there, as nothing is converted from here.
void CMainFrame::OfferToRestoreUnfinished()
{
    const QStringList unfinished = folvara::app::TakeUnfinishedDocuments();
    if (unfinished.isEmpty())
        return;
    const auto answer = QMessageBox::question(this, ResourceText(IDS_APP_TITLE),
                                              ResourceText(IDS_RESTORE_UNFINISHED).arg(unfinished.size()),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        AddFiles(unfinished);
}

void CMainFrame::OnSecondInstance(const QStringList& files)
{
    AddFiles(files);
    // Only the minimised bit is cleared, so the other window states stay as they are.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CMainFrame::SetRemoveStates(bool haveSelection, int itemCount)
{
    m_actions->Action(ID_REMOVE)->setEnabled(haveSelection);
    m_actions->Action(ID_REMOVE_ALL)->setEnabled(itemCount > 0);
}

// Convert depends on waiting or failed rows alone here; a command that arrives during a run is
// turned away by StartConversion itself.
void CMainFrame::SetConvertStates(bool anyToConvert, bool converting)
{
    m_actions->Action(ID_CONVERT)->setEnabled(anyToConvert);
    m_actions->Action(ID_STOP)->setEnabled(converting);
}
