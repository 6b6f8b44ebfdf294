// SPDX-License-Identifier: AGPL-3.0-or-later
// The main window's button bar: seven commands and a separator, each with a
// 64 x 64 picture from the skin folder (drawn from its SVG source at the
// screen's scale) and a one-line caption under it. Disabled buttons show
// their picture greyed by Qt's disabled icon mode; a missing picture leaves
// a blank square. The tooltips are the commands' prompts.
//
// UI thread only. The actions belong to the main window.
#pragma once

#include <QString>
#include <QToolBar>

class CCommandActions;

class CMainToolBar : public QToolBar
{
    Q_OBJECT

  public:
    static constexpr int kPictureSize = 64;

    // Loads the pictures from skinFolder and adds the buttons.
    CMainToolBar(const CCommandActions& actions, const QString& skinFolder, QWidget* parent = nullptr);

    // The skin folder of this program: FindSkinFolder of its own folder.
    static QString GetSkinFolder();
    // The "Skin" folder beside the program (the build tree, a portable
    // copy) when there is one, else the installed "../share/folvara/skin".
    static QString FindSkinFolder(const QString& programFolder);

  private:
    void LoadImages();
    void AddButtons();

    const CCommandActions& m_actions;
    QString m_skinFolder;
};
