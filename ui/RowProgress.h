// SPDX-License-Identifier: AGPL-3.0-or-later
// The progress bars the file list lays over the status cells of the rows
// being converted: one per row, since several files may convert at once.
// A bar is made on first use and reused for later files, hidden when its
// file ends, and follows its row when the list scrolls or a column is
// resized.
//
// UI thread only. The bars are children of the list's viewport and die with
// it.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QProgressBar>

class QTreeView;

class CRowProgress
{
  public:
    explicit CRowProgress(QTreeView& view);

    // Places a bar over row's status cell, at position 0 of 0 to 100, and
    // shows it.
    void ShowAt(int row);
    // Hides row's bar; HideAll hides every bar.
    void Hide(int row);
    void HideAll();
    // Moves the shown bars to their rows' status cells again.
    void Reposition();

    // Change row's bar while it is shown; nothing otherwise.
    void SetRange(int row, int pageCount);
    void SetPosition(int row, int pagesDone);

    // The row a bar was last placed over; -1 before the first file.
    int Row() const { return m_lastRow; }
    bool IsShownAt(int row) const { return m_shown.contains(row); }
    // The bar over row while it is shown; otherwise the bar last placed
    // (null before the first file).
    QProgressBar* Bar(int row = -1) const;

  private:
    void Place(int row, QProgressBar& bar);

    QTreeView& m_view;
    QHash<int, QPointer<QProgressBar>> m_shown;
    QList<QPointer<QProgressBar>> m_spare;
    QPointer<QProgressBar> m_last;
    int m_lastRow = -1;
};
