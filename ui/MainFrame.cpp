#include "ui/MainFrame.h"

#include "app/OptionSettings.h"
#include "res/MenuTemplate.h"
#include "ui/AboutDlg.h"
#include "ui/CommandActions.h"
#include "ui/DesktopOpen.h"
#include "ui/FolvaraView.h"
#include "ui/MainToolBar.h"
#include "ui/OptionSettingDlg.h"
#include "ui/ProgramLinks.h"
#include "ui/ResourceText.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <memory>

CMainFrame::CMainFrame(const QString& skinFolder, QWidget* parent)
    : QMainWindow(parent), m_actions(new CCommandActions(this)), m_view(new CFolvaraView(this)),
      m_toolBar(new CMainToolBar(*m_actions, skinFolder.isEmpty() ? CMainToolBar::GetSkinFolder() : skinFolder, this))
{
    setWindowTitle(ResourceText(IDR_MAINFRAME));
    setWindowIcon(QIcon(QStringLiteral(":/res/folvara.png")));
    // A fixed window: no sizing border, no maximise button; it can be minimised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    CreateMenuBar();
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    statusBar()->setSizeGripEnabled(false);
    setCentralWidget(m_view);
    // The keys shown in the menu work wherever the window has the focus.
    addAction(m_actions->Action(ID_REMOVE));
    addAction(m_actions->Action(ID_SETTINGS));

    connect(m_actions, &CCommandActions::Triggered, this, &CMainFrame::OnCommand);
    connect(m_view, &CFolvaraView::RemoveStatesChanged, this, &CMainFrame::SetRemoveStates);
    connect(m_view, &CFolvaraView::ConvertStatesChanged, this, &CMainFrame::SetConvertStates);
    m_view->UpdateCommandStates();

    setFixedSize(kWidth, kHeight);
    CentreOnScreen();
    m_view->SetupColumns(kWidth);
    setWindowTitle(ResourceText(IDS_APP_TITLE));
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::Action(int command) const
{
    return m_actions->Action(command);
}

void CMainFrame::CreateMenuBar()
{
    for (const MenuPopupTemplate& popup : kMainMenu) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.title));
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
        m_view->StartConversion();
        break;
    case ID_STOP:
        m_view->StopConversion();
        break;
    case ID_SETTINGS: {
        COptionSettingDlg dialog(this);
        dialog.exec();
        break;
    }
    case ID_OPEN_OUTPUT_FOLDER:
        // The folder the settings name, or the default one when that is no folder.
        OpenLocalPath(COptionSettings().OutputPath);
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
    m_view->StopConversion();
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnSecondInstance()
{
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
