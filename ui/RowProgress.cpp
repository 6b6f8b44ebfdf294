// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/RowProgress.h"

#include "ui/JobListModel.h"

#include <QProgressBar>
#include <QTreeView>

namespace
{

constexpr int kCellMargin = 2;

} // namespace

CRowProgress::CRowProgress(QTreeView& view) : m_view(view)
{
}

void CRowProgress::ShowAt(int row)
{
    m_row = row;
    if (!m_bar) {
        m_bar = new QProgressBar(m_view.viewport());
        m_bar->setObjectName(QStringLiteral("rowProgress"));
        m_bar->setTextVisible(false);
        m_bar->setRange(0, 100);
    }
    m_bar->setValue(0);
    Reposition();
    m_bar->show();
}

void CRowProgress::Hide()
{
    if (!m_bar)
        return;
    m_bar->hide();
    m_bar->setValue(0);
}

void CRowProgress::Reposition()
{
    if (!m_bar || m_row < 0 || !m_view.model())
        return;
    const QModelIndex cell = m_view.model()->index(m_row, CJobListModel::StatusColumn);
    const QRect cellRect = m_view.visualRect(cell);
    if (cellRect.isValid())
        m_bar->setGeometry(cellRect.adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin));
}

void CRowProgress::SetRange(int pageCount)
{
    if (m_bar)
        m_bar->setRange(0, pageCount);
}

void CRowProgress::SetPosition(int pagesDone)
{
    if (m_bar)
        m_bar->setValue(pagesDone);
}

bool CRowProgress::IsShown() const
{
    return m_bar && m_bar->isVisibleTo(m_bar->parentWidget());
}
