// SPDX-License-Identifier: AGPL-3.0-or-later
// Completes folder names as the user types a path into a line edit. Only
// folders are listed, by their names alone: no file is opened or examined
// (special files such as /proc/kmsg block whoever reads them), and the
// listing runs on a worker thread, so a slow or hanging file system never
// holds up the window; a listing that comes back after the text has moved
// on is dropped.
//
// UI thread only; the worker touches no object of this class.
#pragma once

#include <QCompleter>
#include <QPointer>

class QLineEdit;
class QStringListModel;

class CFolderCompleter : public QCompleter
{
    Q_OBJECT

  public:
    // Completes edit's text and sets itself as the edit's completer.
    explicit CFolderCompleter(QLineEdit* edit);

    // The folder whose subfolders are listed last (or being listed).
    QString ListedFolder() const { return m_listedFolder; }

  signals:
    // The subfolders of ListedFolder() are now the completions.
    void FoldersListed();

  private:
    void OnTextEdited(const QString& text);
    void OnListed(const QString& folder, const QStringList& paths);

    QPointer<QLineEdit> m_edit;
    QStringListModel* m_folders;
    QString m_listedFolder;
};
