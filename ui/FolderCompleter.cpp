// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/FolderCompleter.h"

#include "app/OutputFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QStringListModel>
#include <QThreadPool>

namespace
{

// A folder with more subfolders than this offers the first ones only.
constexpr int kMostCompletions = 500;

// The subfolders of folder as full paths, by name. QDir reads the folder's
// entries and their types; it opens none of them.
QStringList ListFolders(const QString& folder)
{
    QStringList paths;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names.mid(0, kMostCompletions))
        paths.append(dir.filePath(name));
    return paths;
}

} // namespace

CFolderCompleter::CFolderCompleter(QLineEdit* edit)
    : QCompleter(edit), m_edit(edit), m_folders(new QStringListModel(this))
{
    setModel(m_folders);
    setCompletionMode(QCompleter::PopupCompletion);
    setCaseSensitivity(Qt::CaseSensitive);
    edit->setCompleter(this);
    connect(edit, &QLineEdit::textEdited, this, &CFolderCompleter::OnTextEdited);
}

void CFolderCompleter::OnTextEdited(const QString& text)
{
    // The folder being typed into: everything up to the last separator.
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash < 0)
        return;
    const QString typedFolder = text.left(slash + 1);
    const QString folder = folvara::app::ExpandOutputFolder(typedFolder);
    if (folder.isEmpty() || folder == m_listedFolder)
        return;
    m_listedFolder = folder;
    QPointer<CFolderCompleter> self(this);
    QThreadPool::globalInstance()->start([self, folder, typedFolder] {
        QStringList paths = ListFolders(folder);
        // Completions keep the way the user wrote the folder ("~/", a
        // relative name).
        for (QString& path : paths)
            path = typedFolder + path.mid(folder.size() + (folder.endsWith(u'/') ? 0 : 1));
        QMetaObject::invokeMethod(
            qApp,
            [self, folder, paths] {
                if (self)
                    self->OnListed(folder, paths);
            },
            Qt::QueuedConnection);
    });
}

void CFolderCompleter::OnListed(const QString& folder, const QStringList& paths)
{
    if (folder != m_listedFolder)
        return;
    m_folders->setStringList(paths);
    emit FoldersListed();
    if (m_edit && m_edit->hasFocus() && !paths.isEmpty())
        complete();
}
