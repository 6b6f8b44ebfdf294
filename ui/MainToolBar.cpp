#include "ui/MainToolBar.h"

#include "res/Commands.h"
#include "ui/CommandActions.h"
#include "ui/GrayBitmap.h"
#include "ui/ResourceText.h"
#include "ui/SkinImage.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>

namespace
{

struct ToolButtonTemplate {
    int command;         // kMenuSeparator-like 0 for the separator
    const char* picture; // file in the skin folder
    int caption;         // string number of the caption
};

constexpr ToolButtonTemplate kButtons[] = {
    {ID_FILE_ADD, "add_pdf.png", IDS_CAPTION_ADD},
    {ID_REMOVE, "Remove.png", IDS_CAPTION_REMOVE},
    {ID_REMOVE_ALL, "RemoveAll.png", IDS_CAPTION_REMOVE_ALL},
    {ID_CONVERT, "Convert_to_kindle.png", IDS_CAPTION_CONVERT},
    {ID_SETTINGS, "Setting.png", IDS_CAPTION_SETTINGS},
    {ID_OPEN_OUTPUT_FOLDER, "Output.png", IDS_CAPTION_OUTPUT},
    {0, nullptr, 0},
    {ID_STOP, "Cancel.png", IDS_CAPTION_STOP},
};

// The picture at the button size over a transparent face, or a blank square
// when the file is missing or is no picture.
QImage LoadPicture(const QString& path)
{
    constexpr int size = CMainToolBar::kPictureSize;
    CSkinImage picture;
    if (picture.LoadFromFile(path, 0))
        return picture.CreateBitmap(size, size, Qt::transparent);
    QImage blank(size, size, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return blank;
}

} // namespace

CMainToolBar::CMainToolBar(const CCommandActions& actions, const QString& skinFolder, QWidget* parent)
    : QToolBar(parent), m_actions(actions), m_skinFolder(skinFolder)
{
    setObjectName(QStringLiteral("mainToolBar"));
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(kPictureSize, kPictureSize));
    LoadImages();
    AddButtons();
}

QString CMainToolBar::GetSkinFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Skin"));
}

void CMainToolBar::LoadImages()
{
    const QDir skin(m_skinFolder);
    for (const ToolButtonTemplate& button : kButtons) {
        if (!button.picture)
            continue;
        const QImage normal = LoadPicture(skin.filePath(QString::fromUtf8(button.picture)));
        QImage disabled = normal.copy();
        MakeGrayBitmap(disabled);
        QIcon icon;
        icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
        m_actions.Action(button.command)->setIcon(icon);
    }
}

void CMainToolBar::AddButtons()
{
    for (const ToolButtonTemplate& button : kButtons) {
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
