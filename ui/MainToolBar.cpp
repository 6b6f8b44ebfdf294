// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/MainToolBar.h"

#include "res/Commands.h"
#include "ui/CommandActions.h"
#include "ui/ResourceText.h"
#include "ui/SkinIcons.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace
{

// Builds the fixed main toolbar from one table, whose order is the order of the buttons and in
// which an entry without a picture stands for a separator. The buttons are the shared actions of
// CCommandActions, so icons and captions are set on those objects, which must outlive the toolbar.
struct ToolButtonTemplate {
    int command;         // kMenuSeparator-like 0 for the separator
    const char* picture; // picture in the skin folder, without extension
    int caption;         // string number of the caption
};

constexpr ToolButtonTemplate kButtons[] = {
    {ID_FILE_ADD, "add_pdf", IDS_CAPTION_ADD},
    {ID_REMOVE, "Remove", IDS_CAPTION_REMOVE},
    {ID_REMOVE_ALL, "RemoveAll", IDS_CAPTION_REMOVE_ALL},
    {ID_CONVERT, "Convert_to_kindle", IDS_CAPTION_CONVERT},
    {ID_SETTINGS, "Setting", IDS_CAPTION_SETTINGS},
    {ID_OPEN_OUTPUT_FOLDER, "Output", IDS_CAPTION_OUTPUT},
    {0, nullptr, 0},
    {ID_STOP, "Cancel", IDS_CAPTION_STOP},
};

} // namespace

CMainToolBar::CMainToolBar(const CCommandActions& actions, const QString& skinFolder, QWidget* parent)
    : QToolBar(parent), m_actions(actions), m_skinFolder(skinFolder)
{
    setObjectName(QStringLiteral("mainToolBar"));
    setMovable(false);
    setFloatable(false);
    // Unlike NoContextMenu, this does not pass the request on to the parent, so a right click on
    // the toolbar does not open the file list's menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(kPictureSize, kPictureSize));
    LoadImages();
    AddButtons();
}

QString CMainToolBar::GetSkinFolder()
{
    return FindSkinFolder(QCoreApplication::applicationDirPath());
}

// For /usr/bin this tries /usr/bin/Skin and then returns /usr/share/folvara/skin, without checking
// that the second one exists.
QString CMainToolBar::FindSkinFolder(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QStringLiteral("Skin"));
    if (QFileInfo(beside).isDir())
        return beside;
    return QDir::cleanPath(folder.filePath(QStringLiteral("../share/folvara/skin")));
}

void CMainToolBar::LoadImages()
{
    for (const ToolButtonTemplate& button : kButtons) {
        if (button.picture)
            m_actions.Action(button.command)
                ->setIcon(folvara::ui::SkinIcon(m_skinFolder, QString::fromUtf8(button.picture)));
    }
}

void CMainToolBar::AddButtons()
{
    for (const ToolButtonTemplate& button : kButtons) {
        // The separator's command is 0, so it must be handled before an action is looked up.
        if (!button.picture) {
            addSeparator();
            continue;
        }
        QAction* action = m_actions.Action(button.command);
        // The caption is the button's one line of text; the menu keeps its own.
        action->setIconText(ResourceText(button.caption));
        addAction(action);
    }
}
