// SPDX-License-Identifier: AGPL-3.0-or-later
// The file list: the main window's client area. It keeps the job list (one
// row per file, CJobListModel), shows what the conversion messages say about
// the rows (a progress bar over the row being converted, then the MOBI file's
// name as a link, or "Failed: <reason>"), and tells the main window which
// list commands are available. The main window owns the conversion
// controller and hands its messages to the Show* operations.
//
// UI thread only.
#pragma once

#include "app/ConvertFailure.h"
#include "ui/RowProgress.h"

#include <QStringList>
#include <QTreeView>

class CJobListModel;

class CFolvaraView : public QTreeView
{
    Q_OBJECT

  public:
    explicit CFolvaraView(QWidget* parent = nullptr);
    ~CFolvaraView() override;

    // Column 0 ("Documents") gets windowWidth - 160 pixels, "Status" the rest.
    void SetupColumns(int windowWidth);
    // Widens "Status" (down to half the list for the names) when a row's
    // status text needs more room, as a failure's reason does.
    void FitStatusColumn();

    // The add-files dialog (PDF, XPS, OpenXPS and CBZ, or any file; any
    // number of files), opened in the folder last added from; adds every
    // chosen file. Returns the number of names chosen.
    int BrowseForFiles(QWidget* owner);
    // Appends a Ready row unless the file is listed already.
    bool AddFile(const QString& path);
    // AddFile for each path that can be converted; a folder adds the
    // documents (PDF, XPS, OpenXPS, CBZ) directly inside it, by name. A
    // missing, unreadable or foreign file is refused with its reason, and a
    // file listed already is selected and scrolled to (both said through
    // Notice). Returns how many rows were added.
    int AddFiles(const QStringList& paths);
    // Removes the selected rows and selects the row that now follows them
    // (the last one when they were at the end); returns how many. Refused (0)
    // during a run.
    int RemoveSelected();
    // Empties the list, first asking "Are you sure to clear the list?" when a
    // Ready row would be lost; returns the number removed, 0 when declined.
    int RemoveAll();
    // Set by the main window while a run is in progress: the rows keep their
    // numbers then, so nothing is removed.
    void SetConverting(bool converting);
    bool IsConverting() const { return m_converting; }
    // True while a run keeps its current row in view: from its start until
    // the user scrolls the list.
    bool IsFollowingTheRun() const { return m_followRun; }
    // The text drawn over an empty list; empty while rows are listed.
    QString EmptyListHint() const;

    int SelectedCount() const;
    int ItemCount() const;

    // Recomputes the states of Remove, Remove All, Convert and Stop and
    // reports them through the two signals below.
    void UpdateCommandStates();

    // Shows the MOBI file selected in the file manager; when it is gone,
    // opens the output folder instead and returns false. When nothing could
    // be opened, OpenFailed names what was to be opened.
    bool OpenOutputFile(const QString& path);

    CJobListModel& Model() const { return *m_model; }
    const CRowProgress& Progress() const { return m_progress; }
    // True when the point (viewport coordinates) lies on a finished row's link.
    bool IsOnLink(const QPoint& point) const;

    // The conversion messages, shown on the rows. Messages for rows that do
    // not exist change nothing; range and progress count only while the bar
    // stands over their row.
    void ShowStart(int index);
    void ShowRange(int index, int pageCount);
    void ShowProgress(int index, int pagesDone);
    void ShowDone(int index, const QString& outputPath);
    void ShowDamaged(int index, const QString& note);
    void ShowResult(int index, const folvara::app::ConvertFailure& failure);
    // MuPDF's messages about a file: the row keeps the last for its tooltip.
    void ShowMessages(int index, const QStringList& messages);
    void ShowRunEnded();

  signals:
    void RemoveStatesChanged(bool haveSelection, int itemCount);
    // anyToConvert: a row waits or failed, so Convert has work.
    void ConvertStatesChanged(bool anyToConvert, bool converting);
    // A line for the status bar about the files just added.
    void Notice(const QString& text);
    // The desktop opened nothing for path (no file manager, no handler).
    void OpenFailed(const QString& path);

  protected:
    // Enter on a finished row shows its MOBI file, as a click on the link does.
    void keyPressEvent(QKeyEvent* event) override;
    // A double click on a finished row shows its MOBI file.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void FinishRow(int index);
    // Shows the MOBI file of a finished row; false for any other row.
    bool OpenFinishedRow(int row);

    CJobListModel* m_model;
    CRowProgress m_progress;
    bool m_converting = false;
    bool m_followRun = false;
    int m_fileColumnWidth = 0; // the width SetupColumns gave the names
};
