// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/MainFrame.h"

#include "app/ConvertPDF.h"
#include "app/OptionSettings.h"
#include "res/MenuTemplate.h"
#include "ui/AboutDlg.h"
#include "ui/CommandActions.h"
#include "ui/DesktopOpen.h"
#include "ui/FolvaraView.h"
#include "ui/JobListModel.h"
#include "ui/MainToolBar.h"
#include "ui/OptionSettingDlg.h"
#include "ui/PasswordDialog.h"
#include "ui/ProgramLinks.h"
#include "ui/ResourceText.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <memory>

namespace
{

// "4 s", "2 min 5 s", "1 h 3 min": how long a run took, to the second.
QString Duration(qint64 milliseconds)
{
    const qint64 seconds = (milliseconds + 500) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

} // namespace

CMainFrame::CMainFrame(const QString& skinFolder, QWidget* parent)
    : QMainWindow(parent), m_actions(new CCommandActions(this)), m_view(new CFolvaraView(this)),
      m_toolBar(new CMainToolBar(*m_actions, skinFolder.isEmpty() ? CMainToolBar::GetSkinFolder() : skinFolder, this)),
      m_controller(new CConvertPDF(this)), m_summary(new QLabel(this))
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
    statusBar()->addWidget(m_summary, 1);
    setCentralWidget(m_view);
    // The keys shown in the menu work wherever the window has the focus.
    for (QAction* action : m_actions->Actions())
        if (!action->shortcut().isEmpty())
            addAction(action);

    connect(m_actions, &CCommandActions::Triggered, this, &CMainFrame::OnCommand);
    connect(m_view, &CFolvaraView::RemoveStatesChanged, this, &CMainFrame::SetRemoveStates);
    connect(m_view, &CFolvaraView::ConvertStatesChanged, this, &CMainFrame::SetConvertStates);
    // A changed list makes the last run's summary old news.
    connect(m_view->model(), &QAbstractItemModel::rowsInserted, this, &CMainFrame::ClearSummary);
    connect(m_view->model(), &QAbstractItemModel::rowsRemoved, this, &CMainFrame::ClearSummary);
    connect(m_view->model(), &QAbstractItemModel::modelReset, this, &CMainFrame::ClearSummary);
    ConnectController();
    m_view->UpdateCommandStates();

    setFixedSize(kWidth, kHeight);
    CentreOnScreen();
    m_view->SetupColumns(kWidth);
    setWindowTitle(ResourceText(IDS_APP_TITLE));
}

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
    connect(m_controller, &CConvertPDF::ConvertDone, this, [this](int index, const QString& outputPath) {
        ++m_runConverted;
        m_view->ShowDone(index, outputPath);
    });
    connect(m_controller, &CConvertPDF::ConvertDamaged, m_view, &CFolvaraView::ShowDamaged);
    connect(m_controller, &CConvertPDF::ConvertMessages, m_view, &CFolvaraView::ShowMessages);
    connect(m_controller, &CConvertPDF::ConvertResult, this, &CMainFrame::OnFileResult);
    m_controller->SetPasswordProvider(
        [this](const QString& sourcePath, int attempt) { return folvara::ui::AskPassword(this, sourcePath, attempt); });
    connect(m_controller, &CConvertPDF::RunFinished, this, &CMainFrame::OnRunFinished);
}

void CMainFrame::StartConversion()
{
    if (!m_controller->Start(m_view->Model().Items()))
        return;
    m_runConverted = m_runFailed = 0;
    m_runClock.start();
    m_view->SetConverting(true);
}

void CMainFrame::OnFileResult(int index, const folvara::app::ConvertFailure& failure)
{
    if (failure.outcome == folvara::app::Outcome::Failed)
        ++m_runFailed;
    m_view->ShowResult(index, failure);
}

void CMainFrame::OnRunFinished()
{
    m_view->SetConverting(false);
    m_view->ShowRunEnded();
    m_summary->setText(ResourceText(IDS_BATCH_SUMMARY)
                           .arg(m_runConverted)
                           .arg(m_runFailed)
                           .arg(Duration(m_runClock.isValid() ? m_runClock.elapsed() : 0)));
    if (!isActiveWindow())
        QApplication::alert(this);
}

void CMainFrame::ClearSummary()
{
    m_summary->clear();
}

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
        move(available.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

void CMainFrame::OnCommand(int command)
{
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
        m_controller->Stop();
        break;
    case ID_SETTINGS: {
        COptionSettingDlg dialog(this);
        dialog.exec();
        break;
    }
    case ID_OPEN_OUTPUT_FOLDER:
        // The folder the settings name, or the default one when that is no folder.
        OpenLocalPath(OutputFolderToOpen());
        break;
    case ID_HELP_DOCUMENT:
        OpenLocalPath(UserGuidePath());
        break;
    case ID_HOMEPAGE:
        OpenWebAddress(HomepageAddress());
        break;
    case ID_APP_ABOUT: {
        QWidget* active = QApplication::activeWindow();
        CAboutDlg dialog(active ? active : this);
        dialog.exec();
        break;
    }
    case ID_APP_EXIT:
        close();
        break;
    default:
        break;
    }
}

QMenu* CMainFrame::CreateContextMenu() const
{
    if (m_view->IsConverting())
        return nullptr;
    auto* menu = new QMenu;
    for (int i = 0; i < kContextMenuItemCount; ++i)
        menu->addAction(m_actions->Action(kFileMenuItems[i].command));
    return menu;
}

void CMainFrame::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    if (menu)
        menu->exec(event->globalPos());
    event->accept();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    m_controller->Stop();
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnSecondInstance(const QStringList& files)
{
    AddFiles(files);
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

void CMainFrame::SetConvertStates(bool anyReady, bool converting)
{
    m_actions->Action(ID_CONVERT)->setEnabled(anyReady);
    m_actions->Action(ID_STOP)->setEnabled(converting);
}
