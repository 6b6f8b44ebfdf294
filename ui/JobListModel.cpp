// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/JobListModel.h"

#include "app/Translations.h"
#include "ui/ResourceText.h"
#include "ui/SkinIcons.h"
#include "ui/StatusColours.h"

#include <QApplication>
#include <QBrush>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QStyle>

#include <algorithm>

namespace
{

// Two names of one file compare equal; a file that does not exist (yet) is
// compared by its cleaned absolute path.
QString ComparablePath(const QString& path)
{
    const QFileInfo info(path);
    // Resolves symbolic links and ".." parts, so a link and its target give one key; it is empty
    // when the file does not exist.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString FileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

CJobListModel::CJobListModel(QObject* parent) : QAbstractTableModel(parent)
{
}

int CJobListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell of this flat table and has no children; a tree view asks for them,
    // and a count here would nest the list inside itself.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

int CJobListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Answers from the row's entries in the parallel lists, so the setters only store values and emit
// dataChanged. A default QVariant means the cell has nothing special for that role.
QVariant CJobListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !IsValidRow(index.row()))
        return {};
    const ConvertItem& item = m_items.at(index.row());
    if (index.column() == FileColumn) {
        switch (role) {
        case Qt::DisplayRole:
            return FileName(item.SourcePath);
        case Qt::DecorationRole:
            return folvara::ui::RowIcon(folvara::ui::KindOfDocument(item.SourcePath));
        case Qt::ToolTipRole:
            return item.SourcePath;
        default:
            return {};
        }
    }

    switch (role) {
    case Qt::DisplayRole:
        if (item.State == ConvertItemState::Succeeded)
            return FileName(item.OutputPath);
        // Must precede the general failure case: a row waiting for a password is in the Failed
        // state too, and would otherwise show its failure reason. Ready and Converting rows fall
        // through to an empty text.
        if (item.State == ConvertItemState::Failed && m_waitingForPassword.at(index.row()))
            return ResourceText(IDS_NEEDS_PASSWORD);
        if (item.State == ConvertItemState::Failed)
            return ResourceText(IDS_FAILED) + QStringLiteral(": ") + m_failures.at(index.row()).Reason();
        return {};
    // Builds up to three lines for a succeeded row: output path, damage note, last message. A
    // failed row has its full failure text in place of the first two. A succeeded row whose output
    // file is gone gets no tip at all, not even the message.
    case Qt::ToolTipRole: {
        QString tip;
        if (item.State == ConvertItemState::Failed)
            tip = m_failures.at(index.row()).FullText();
        else if (item.State == ConvertItemState::Succeeded && QFileInfo(item.OutputPath).isFile())
            tip = m_damage.at(index.row()).isEmpty() ? item.OutputPath
                                                     : item.OutputPath + u'\n' + m_damage.at(index.row());
        else
            return {};
        const QString& message = m_lastMessages.at(index.row());
        return message.isEmpty() ? tip : tip + u'\n' + message;
    }
    case Qt::DecorationRole:
        if (item.State == ConvertItemState::Succeeded && !m_damage.at(index.row()).isEmpty())
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    case Qt::ForegroundRole:
        // The colour is looked up on each request, not stored, so a repaint after a palette change
        // picks up the new one. FontRole uses the same IsLink test, which keeps colour and
        // underline together.
        if (IsLink(index))
            return QBrush(folvara::ui::LinkColour(QGuiApplication::palette()));
        if (IsFailure(index) && !m_waitingForPassword.at(index.row()))
            return QBrush(folvara::ui::ErrorColour(QGuiApplication::palette()));
        return {};
    case Qt::FontRole:
        if (IsLink(index)) {
            QFont linkFont;
            linkFont.setUnderline(true);
            return linkFont;
        }
        return {};
    default:
        return {};
    }
}

QVariant CJobListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const int id = section == FileColumn ? IDS_COLUMN_FILES : IDS_COLUMN_STATUS;
    return ResourceText(id);
}

// Every list indexed by row grows by one entry here, and RemoveRows and RemoveAll shrink them
// alike; a new per-row list must be added in all three places. m_listedPaths holds the same keys
// as m_canonicalPaths, for a quick duplicate test.
bool CJobListModel::AddFile(const QString& path)
{
    const QString comparable = ComparablePath(path);
    if (m_listedPaths.contains(comparable))
        return false;
    // The size before appending is the new row's number, so it serves as both first and last in
    // beginInsertRows.
    const int row = static_cast<int>(m_items.size());
    beginInsertRows({}, row, row);
    // The absolute path keeps the name the user chose, with links unresolved; the resolved form is
    // used only for comparing.
    m_items.append(ConvertItem{QFileInfo(path).absoluteFilePath(), ConvertItemState::Ready, {}, {}, {}});
    m_canonicalPaths.append(comparable);
    m_listedPaths.insert(comparable);
    m_failures.append(folvara::app::ConvertFailure{});
    m_lastMessages.append(QString());
    m_damage.append(QString());
    m_waitingForPassword.append(false);
    endInsertRows();
    return true;
}

// Returns -1 when the file is not listed.
int CJobListModel::RowOf(const QString& path) const
{
    return static_cast<int>(m_canonicalPaths.indexOf(ComparablePath(path)));
}

void CJobListModel::RemoveRows(QList<int> rows)
{
    // From the highest row down, so that the rows still to remove keep their
    // numbers.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // unique drops only adjacent repeats, hence after the sort: 1, 3, 3 becomes 3, 1. A repeat
    // left in would remove the row that had moved up into place 3.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (!IsValidRow(row))
            continue;
        // One begin/end pair per row, since the rows need not be adjacent and a pair can only
        // announce a contiguous range.
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        // takeAt hands over the key while removing it, so the set forgets the file as well and it
        // can be added again.
        m_listedPaths.remove(m_canonicalPaths.takeAt(row));
        m_failures.removeAt(row);
        m_lastMessages.removeAt(row);
        m_damage.removeAt(row);
        m_waitingForPassword.removeAt(row);
        endRemoveRows();
    }
}

void CJobListModel::RemoveAll()
{
    // A reset makes views drop their selection and any indexes they hold into the old rows.
    beginResetModel();
    m_items.clear();
    m_canonicalPaths.clear();
    m_listedPaths.clear();
    m_failures.clear();
    m_lastMessages.clear();
    m_damage.clear();
    m_waitingForPassword.clear();
    endResetModel();
}

bool CJobListModel::AnyReady() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const ConvertItem& item) { return item.State == ConvertItemState::Ready; });
}

bool CJobListModel::AnyToConvert() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const ConvertItem& item) {
        return item.State == ConvertItemState::Ready || item.State == ConvertItemState::Failed;
    });
}

// Goes by the state alone; the output file itself may have been deleted since.
bool CJobListModel::IsLink(const QModelIndex& index) const
{
    return index.isValid() && IsValidRow(index.row()) && index.column() == StatusColumn &&
           m_items.at(index.row()).State == ConvertItemState::Succeeded;
}

bool CJobListModel::IsFailure(const QModelIndex& index) const
{
    return index.isValid() && IsValidRow(index.row()) && index.column() == StatusColumn &&
           m_items.at(index.row()).State == ConvertItemState::Failed;
}

// Clears what an earlier run noted, so that messages shown from now on belong to this one. The old
// failure may stay, as data() reads it only in the Failed state.
void CJobListModel::SetConverting(int row)
{
    if (IsValidRow(row)) {
        m_lastMessages[row].clear();
        m_damage[row].clear();
    }
    SetState(row, ConvertItemState::Converting);
}

void CJobListModel::SetLastMessage(int row, const QString& message)
{
    if (!IsValidRow(row))
        return;
    m_lastMessages[row] = message;
    RowChanged(row);
}

void CJobListModel::SetDamage(int row, const QString& note)
{
    if (!IsValidRow(row))
        return;
    m_damage[row] = note;
    RowChanged(row);
}

void CJobListModel::SetSucceeded(int row, const QString& outputPath)
{
    if (!IsValidRow(row))
        return;
    // Stored before SetState, whose dataChanged can make a view read the row at once. SetFailed
    // keeps the same order. Both drop the password, which is no longer held once the row has
    // finished.
    m_items[row].OutputPath = outputPath;
    m_items[row].Password.clear();
    SetState(row, ConvertItemState::Succeeded);
}

void CJobListModel::SetFailed(int row, const folvara::app::ConvertFailure& failure)
{
    if (!IsValidRow(row))
        return;
    m_failures[row] = failure;
    m_items[row].Password.clear();
    SetState(row, ConvertItemState::Failed);
}

// Wipes every trace of the last result, unlike SetReady, which changes only the state. The
// password is left as it is.
void CJobListModel::MakeReady(int row)
{
    if (!IsValidRow(row))
        return;
    m_failures[row] = folvara::app::ConvertFailure{};
    m_damage[row].clear();
    m_lastMessages[row].clear();
    m_waitingForPassword[row] = false;
    m_items[row].OutputPath.clear();
    SetState(row, ConvertItemState::Ready);
}

// The flag shows only while the row is Failed; it lasts until changed here or cleared by
// MakeReady.
void CJobListModel::SetWaitingForPassword(int row, bool waiting)
{
    if (!IsValidRow(row))
        return;
    m_waitingForPassword[row] = waiting;
    RowChanged(row);
}

void CJobListModel::SetPassword(int row, const QString& password)
{
    if (!IsValidRow(row))
        return;
    MakeReady(row);
    // No further signal is needed after the one from MakeReady, as data() does not report the
    // password.
    m_items[row].Password = password;
}

void CJobListModel::SetReady(int row)
{
    SetState(row, ConvertItemState::Ready);
}

// The range check matters here because SetConverting and SetReady pass their row on unchecked.
void CJobListModel::SetState(int row, ConvertItemState state)
{
    if (!IsValidRow(row))
        return;
    m_items[row].State = state;
    RowChanged(row);
}

// Callers must have checked the row. No roles are named in the signal, which tells views that all
// of them may have changed, and the range spans both columns.
void CJobListModel::RowChanged(int row)
{
    emit dataChanged(index(row, FileColumn), index(row, StatusColumn));
}
