// The file list: the main window's client area. It keeps the job list (one
// row per file, CJobListModel), owns the conversion controller, turns the
// controller's messages into what the user sees (a progress bar over the row
// being converted, then the MOBI file's name as a link, or "Failed" with the
// reason as tooltip), and tells the main window which list commands are
// available.
//
// UI thread only. Destroying the list stops a run in progress and waits for
// the worker (the controller does so) before the job list goes away.
#pragma once

#include "ui/RowProgress.h"

#include <QStringList>
#include <QTreeView>

#include <cstdint>

class CConvertPDF;
class CJobListModel;

class CFolvaraView : public QTreeView
{
    Q_OBJECT

  public:
    explicit CFolvaraView(QWidget* parent = nullptr);
    ~CFolvaraView() override;

    // Column 0 ("PDF files") gets windowWidth - 160 pixels, "Status" the rest.
    void SetupColumns(int windowWidth);

    // The add-files dialog (PDF, XPS and CBZ, any number of files); adds
    // every chosen file. Returns the number of names chosen.
    int BrowseForFiles(QWidget* owner);
    // Appends a Ready row unless the file is listed already.
    bool AddFile(const QString& path);
    // AddFile for each path; returns how many were added.
    int AddFiles(const QStringList& paths);
    // Removes the selected rows; returns how many. Refused (0) during a run.
    int RemoveSelected();
    // Empties the list, first asking "Are you sure to clear the list?" when a
    // Ready row would be lost; returns the number removed, 0 when declined.
    int RemoveAll();
    // Converts the Ready rows; nothing happens while a run is in progress.
    void StartConversion();
    // Ends a run in progress; the file being converted goes back to Ready.
    void StopConversion();
    bool IsConverting() const;

    int SelectedCount() const;
    int ItemCount() const;

    // Recomputes the states of Remove, Remove All, Convert and Stop and
    // reports them through the two signals below.
    void UpdateCommandStates();

    // Shows the MOBI file selected in the file manager; when it is gone,
    // opens the output folder instead and returns false.
    bool OpenOutputFile(const QString& path);

    CJobListModel& Model() const { return *m_model; }
    CConvertPDF& Controller() const { return *m_controller; }
    const CRowProgress& Progress() const { return m_progress; }
    // True when the point (viewport coordinates) lies on a finished row's link.
    bool IsOnLink(const QPoint& point) const;

  signals:
    void RemoveStatesChanged(bool haveSelection, int itemCount);
    void ConvertStatesChanged(bool anyReady, bool converting);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void updateGeometries() override;

  private:
    void OnConvertStart(int index);
    void OnConvertRange(int index, int pageCount);
    void OnConvertProgress(int index, int pagesDone);
    void OnConvertDone(int index, const QString& outputPath);
    void OnConvertResult(int index, std::int32_t status, const QString& reason);
    void OnRunFinished();
    void FinishRow(int index);

    CJobListModel* m_model;
    CConvertPDF* m_controller;
    CRowProgress m_progress;
};
