// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/RowProgress.h"

#include "ui/JobListModel.h"

#include <QProgressBar>
#include <QTreeView>

namespace
{

// Keeps a pool of progress bars over the list's status cells. ShowAt takes a bar from the spare
// ones or makes one, Hide puts it back, and m_shown maps each row to its bar in between. The rows
// are plain numbers, so a bar does not follow its file if rows are inserted or removed.
constexpr int kCellMargin = 2;

} // namespace

CRowProgress::CRowProgress(QTreeView& view) : m_view(view)
{
}

void CRowProgress::ShowAt(int row)
{
    // A bar already on this row goes back to the spare ones first; insert would otherwise replace
    // it and leave it visible.
    Hide(row);
    QPointer<QProgressBar> bar;
    // Entries turn null when the viewport has deleted their bars, and are dropped here.
    while (!bar && !m_spare.isEmpty())
        bar = m_spare.takeLast();
    if (!bar) {
        bar = new QProgressBar(m_view.viewport());
        bar->setObjectName(QStringLiteral("rowProgress"));
        bar->setTextVisible(false);
    }
    bar->setRange(0, 100);
    bar->setValue(0);
    m_shown.insert(row, bar);
    m_last = bar;
    m_lastRow = row;
    Place(row, *bar);
    bar->show();
}

void CRowProgress::Hide(int row)
{
    const QPointer<QProgressBar> bar = m_shown.take(row);
    if (!bar)
        return;
    bar->hide();
    bar->setValue(0);
    m_spare.append(bar);
}

void CRowProgress::HideAll()
{
    // A copy of the keys, because Hide removes from m_shown during the loop.
    const QList<int> rows = m_shown.keys();
    for (const int row : rows)
        Hide(row);
}

void CRowProgress::Reposition()
{
    for (auto shown = m_shown.cbegin(); shown != m_shown.cend(); ++shown)
        if (shown.value())
            Place(shown.key(), *shown.value());
}

void CRowProgress::SetRange(int row, int pageCount)
{
    if (QProgressBar* bar = m_shown.value(row))
        bar->setRange(0, pageCount);
}

void CRowProgress::SetPosition(int row, int pagesDone)
{
    if (QProgressBar* bar = m_shown.value(row))
        bar->setValue(pagesDone);
}

QProgressBar* CRowProgress::Bar(int row) const
{
    if (QProgressBar* bar = m_shown.value(row))
        return bar;
    return m_last;
}

void CRowProgress::Place(int row, QProgressBar& bar)
{
    if (!m_view.model())
        return;
    const QModelIndex cell = m_view.model()->index(row, CJobListModel::StatusColumn);
    const QRect cellRect = m_view.visualRect(cell);
    // A row that is not laid out has no valid rectangle, and its bar keeps its old place.
    if (cellRect.isValid())
        bar.setGeometry(cellRect.adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin));
}
