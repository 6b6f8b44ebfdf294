// The one top-level window: the menu bar and the toolbar at the top, the
// file list filling the middle, an empty status bar (no size grip) at the
// bottom. 670 x 480 pixels, centred, titled "Folvara", neither resizable nor
// maximisable. It carries out every command itself or hands it to the file
// list or a dialog, and greys the commands the list reports unavailable.
//
// UI thread only. Closing it, also during a run, stops the run; the list
// waits for the worker when it is destroyed.
#pragma once

#include <QMainWindow>

class CCommandActions;
class CFolvaraView;
class CMainToolBar;
class QAction;
class QMenu;

class CMainFrame : public QMainWindow
{
    Q_OBJECT

  public:
    static constexpr int kWidth = 670;
    static constexpr int kHeight = 480;

    // skinFolder holds the toolbar pictures (the "Skin" folder beside the
    // program when empty).
    explicit CMainFrame(const QString& skinFolder = QString(), QWidget* parent = nullptr);
    ~CMainFrame() override;

    CFolvaraView& View() const { return *m_view; }
    CMainToolBar& ToolBar() const { return *m_toolBar; }
    QAction* Action(int command) const;

    // Carries out a command by its number (res/Commands.h).
    void OnCommand(int command);
    // The file list's context menu: the first popup without "E&xit"; null
    // during a run. The caller owns the menu.
    QMenu* CreateContextMenu() const;

  public slots:
    // Another start of the program: come to the front.
    void OnSecondInstance();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateMenuBar();
    void SetRemoveStates(bool haveSelection, int itemCount);
    void SetConvertStates(bool anyReady, bool converting);
    void CentreOnScreen();

    CCommandActions* m_actions;
    CFolvaraView* m_view;
    CMainToolBar* m_toolBar;
};
