// SPDX-License-Identifier: AGPL-3.0-or-later
// The one progress bar the file list lays over the status cell of the row
// being converted. It is made on first use, reused for every file, hidden
// between files, and follows its row when the list scrolls or a column is
// resized.
//
// UI thread only. The bar is a child of the list's viewport and dies with it.
#pragma once

#include <QPointer>
#include <QProgressBar>

class QTreeView;

class CRowProgress
{
  public:
    explicit CRowProgress(QTreeView& view);

    // Places the bar over row's status cell, at position 0, and shows it.
    // The range stays that of the previous file until SetRange.
    void ShowAt(int row);
    void Hide();
    // Moves the shown bar to its row's status cell again.
    void Reposition();

    void SetRange(int pageCount);
    void SetPosition(int pagesDone);

    // The row the bar was last placed over; -1 before the first file.
    int Row() const { return m_row; }
    bool IsShown() const;
    QProgressBar* Bar() const { return m_bar; }

  private:
    QTreeView& m_view;
    QPointer<QProgressBar> m_bar;
    int m_row = -1;
};
