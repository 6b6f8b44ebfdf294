// SPDX-License-Identifier: AGPL-3.0-or-later
// The one top-level window: the menu bar and the toolbar at the top, the
// file list filling the middle, a status bar (no size grip) at the bottom.
// 670 x 480 pixels, centred, titled "Folvara", neither resizable nor
// maximisable. It owns the conversion controller, carries out every command
// itself or hands it to the file list or a dialog, and greys the commands
// the list reports unavailable. When a run ends the status bar says how many
// files were converted and failed and how long it took, until the next
// command or change of the list, and the window asks for attention when it
// is not the active one.
//
// UI thread only. Closing it, also during a run, stops the run; destroying
// it waits for the worker before the list goes.
#pragma once

#include "app/ConvertFailure.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>

class CCommandActions;
class CConvertPDF;
class CFolvaraView;
class CMainToolBar;
class QAction;
class QLabel;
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
    CConvertPDF& Controller() const { return *m_controller; }
    QAction* Action(int command) const;
    // The end-of-run summary shown in the status bar; empty when none shows.
    QString Summary() const;

    // Adds files (and the documents of folders) to the list.
    void AddFiles(const QStringList& paths);

    // Carries out a command by its number (res/Commands.h).
    void OnCommand(int command);
    // The file list's context menu: the first popup without "E&xit"; null
    // during a run. The caller owns the menu.
    QMenu* CreateContextMenu() const;

  public slots:
    // Another start of the program: add the files it was given and come to
    // the front.
    void OnSecondInstance(const QStringList& files);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateMenuBar();
    void ConnectController();
    void StartConversion();
    void OnFileResult(int index, const folvara::app::ConvertFailure& failure);
    void OnRunFinished();
    void ClearSummary();
    void SetRemoveStates(bool haveSelection, int itemCount);
    void SetConvertStates(bool anyReady, bool converting);
    void CentreOnScreen();

    CCommandActions* m_actions;
    CFolvaraView* m_view;
    CMainToolBar* m_toolBar;
    CConvertPDF* m_controller;
    QLabel* m_summary;
    QElapsedTimer m_runClock;
    int m_runConverted = 0;
    int m_runFailed = 0;
};
