// SPDX-License-Identifier: AGPL-3.0-or-later
// The job list as the file list shows it: one row per ConvertItem with two
// columns, the file name (with the icon of its kind: PDF, XPS or CBZ) and the
// status (nothing, the MOBI file's name as a link, or "Failed: <reason>" in
// the error colour with the whole reason, and MuPDF's last message about the
// file, as tooltip). Texts, icons, colours
// and tooltips are made on demand from the entries and the application's
// palette; nothing is stored twice.
//
// UI thread only.
#pragma once

#include "app/ConvertFailure.h"
#include "app/ConvertItem.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QSet>

class CJobListModel : public QAbstractTableModel
{
    Q_OBJECT

  public:
    enum Column { FileColumn = 0, StatusColumn = 1, ColumnCount = 2 };

    explicit CJobListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Appends a Ready entry unless the same file is listed already (same
    // canonical path; names that differ only in letter case are two files).
    bool AddFile(const QString& path);
    // The row that lists this file (compared as AddFile does); -1 when none.
    int RowOf(const QString& path) const;
    void RemoveRows(QList<int> rows);
    void RemoveAll();

    const ConvertItemList& Items() const { return m_items; }
    const ConvertItem& Item(int row) const { return m_items.at(row); }
    const folvara::app::ConvertFailure& Failure(int row) const { return m_failures.at(row); }
    bool IsValidRow(int row) const { return row >= 0 && row < m_items.size(); }
    bool AnyReady() const;
    // True when Convert has work: a row waiting, or one that failed and is
    // tried again.
    bool AnyToConvert() const;

    // Row updates from the conversion messages; rows out of range are ignored.
    void SetConverting(int row);
    void SetSucceeded(int row, const QString& outputPath);
    void SetFailed(int row, const folvara::app::ConvertFailure& failure);
    void SetReady(int row);
    // A failed or finished row waits again, without its last result.
    void MakeReady(int row);
    // A protected document's row that waits for the user to give its
    // password ("Needs a password"); it stays Failed until then.
    void SetWaitingForPassword(int row, bool waiting);
    bool IsWaitingForPassword(int row) const { return IsValidRow(row) && m_waitingForPassword.at(row); }
    // The password the user gave: the row waits again and its next turn
    // tries it. Forgotten when the turn ends.
    void SetPassword(int row, const QString& password);
    // MuPDF's last message about the row's file, added to the status
    // tooltip; a new run of the row starts without one.
    void SetLastMessage(int row, const QString& message);
    // The note of a book made from a document that was not read whole;
    // shown with the row's result until the row is converted again.
    void SetDamage(int row, const QString& note);
    QString Damage(int row) const { return m_damage.at(row); }

    // True when the cell shows a link: the status of a Succeeded row.
    bool IsLink(const QModelIndex& index) const;
    // True for the status cell of a Failed row.
    bool IsFailure(const QModelIndex& index) const;

  private:
    void SetState(int row, ConvertItemState state);
    void RowChanged(int row);

    ConvertItemList m_items;
    QStringList m_canonicalPaths;                   // per row: the path AddFile compares
    QSet<QString> m_listedPaths;                    // the same paths, to look one up at once
    QList<folvara::app::ConvertFailure> m_failures; // per row: why the file failed
    QStringList m_lastMessages;                     // per row: MuPDF's last message
    QStringList m_damage;                           // per row: what could not be read; empty when whole
    QList<bool> m_waitingForPassword;               // per row: shows "Needs a password"
};
