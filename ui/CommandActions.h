// SPDX-License-Identifier: AGPL-3.0-or-later
// One QAction per command of the main window (res/Commands.h), shared by the
// menu bar, the context menu and the toolbar, so that a command's enabled
// state shows alike everywhere. Each action carries its menu text, and its
// prompt as status tip and tooltip, and its keys: Ctrl+O Add, Del Remove,
// Ctrl+Return (and F5) Convert, Escape Stop, Ctrl+S Settings, F1 Help,
// Ctrl+Q Exit. The menus show the keys beside the items.
//
// UI thread only. Owned by the main window.
#pragma once

#include <QObject>

#include <QList>

#include <map>

class QAction;

class CCommandActions : public QObject
{
    Q_OBJECT

  public:
    explicit CCommandActions(QObject* parent = nullptr);

    // The action of a command number; null for a number that is no command.
    QAction* Action(int command) const;

    // Every action, in menu order.
    QList<QAction*> Actions() const;

  signals:
    // A command was chosen, from whichever place shows its action.
    void Triggered(int command);

  private:
    std::map<int, QAction*> m_actions;
    QList<QAction*> m_inMenuOrder;
};

// The prompt of a command, as the status bar and the tooltips show it.
QString CommandPrompt(int command);
