// SPDX-License-Identifier: AGPL-3.0-or-later
// The one top-level window: the menu bar and the toolbar at the top, the
// file list filling the middle, a status bar (no size grip) at the bottom.
// 670 x 480 pixels, centred, titled "Folvara", neither resizable nor
// maximisable. It owns the conversion controller, carries out every command
// itself or hands it to the file list or a dialog, and greys the commands
// the list reports unavailable. During a run the status bar (and the
// taskbar entry, where the desktop shows one) counts the files done of all;
// when it ends the status bar says how many files were converted, failed
// and stopped and how long it took, until the next command or change of the
// list, and the window asks for attention when it is not the active one.
//
// Convert converts the rows that wait and, again, those that failed; it
// first checks that the output folder is there, and starts nothing when it
// is not. A protected document's turn ends at once ("Needs a password"):
// the question for its password waits for the user while the other files
// go on, and the file is converted once it is answered.
//
// UI thread only. Closing it during a run asks first, stops the run and
// keeps the unconverted documents for the next start; destroying it waits
// for the worker before the list goes.
#pragma once

#include "app/ConvertFailure.h"
#include "ui/HelpWindow.h"

#include <QElapsedTimer>
#include <QInputDialog>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class CCommandActions;
class CConvertPDF;
class CFolvaraView;
class CMainToolBar;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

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
    // The status bar's message: the end-of-run summary, or a notice about
    // added files or something that could not be opened; empty when none
    // shows.
    QString Summary() const;
    // During a run: "3 of 10 files done"; empty otherwise.
    QString RunProgressText() const;
    // The "Copy path" button of a message about a path that did not open;
    // hidden otherwise.
    QPushButton* CopyPathButton() const { return m_copyPath; }
    // The question for a password that waits for the user; null when none.
    QInputDialog* PasswordPrompt() const { return m_passwordPrompt; }
    // The user guide's window once F1 has opened it; null before.
    CHelpWindow* HelpWindow() const { return m_helpWindow; }

    // At a start after a run was cut short by closing the window: offers to
    // list its unconverted documents again.
    void OfferToRestoreUnfinished();

    // Adds files (and the documents of folders) to the list.
    void AddFiles(const QStringList& paths);

    // Carries out a command by its number (res/Commands.h).
    void OnCommand(int command);
    // The file list's context menu: the first popup without "E&xit", then,
    // for selected rows, "Convert again", "Enter password..." (for a file
    // that waits for one) and "Copy path"; null during a run. The caller
    // owns the menu.
    QMenu* CreateContextMenu();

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
    // Convert: the waiting and the failed rows.
    void StartConversion();
    // Starts a run over rows (all others are left alone). A follow-up run
    // (for files that got their password) adds to the current summary.
    void StartRows(const QList<int>& rows, bool followUp);
    // False when the user chose no usable output folder.
    bool EnsureOutputFolder();
    void ConvertSelectedAgain();
    void OnFileResult(int index, const folvara::app::ConvertFailure& failure);
    void OnFileEnded();
    void OnRunFinished();
    void UpdateRunProgress();
    void AskForPassword(int row);
    void AskNextPassword();
    void ShowNotice(const QString& text);
    void ShowOpenFailed(const QString& path);
    void CopyPath(const QString& path);
    void ShowHelp();
    void ClearSummary();
    void SetRemoveStates(bool haveSelection, int itemCount);
    void SetConvertStates(bool anyToConvert, bool converting);
    void CentreOnScreen();
    QList<int> SelectedRows() const;

    CCommandActions* m_actions;
    CFolvaraView* m_view;
    CMainToolBar* m_toolBar;
    CConvertPDF* m_controller;
    QLabel* m_summary;
    QLabel* m_runStatus;
    QProgressBar* m_runBar;
    QPushButton* m_copyPath;
    QString m_pathToCopy;
    QPointer<QInputDialog> m_passwordPrompt;
    QPointer<CHelpWindow> m_helpWindow;
    QList<int> m_passwordQueue; // rows whose question waits its turn
    QList<int> m_runRows;       // the rows of the batch, follow-ups included
    QElapsedTimer m_runClock;
    bool m_stopRequested = false; // the user stopped the run: no follow-up
};
