// One QAction per command of the main window (res/Commands.h), shared by the
// menu bar, the context menu and the toolbar, so that a command's enabled
// state shows alike everywhere. Each action carries its menu text, and its
// prompt as status tip and tooltip. Del and Ctrl+S reach Remove and
// Settings, as the menu shows.
//
// UI thread only. Owned by the main window.
#pragma once

#include <QObject>

#include <map>

class QAction;

class CCommandActions : public QObject
{
    Q_OBJECT

  public:
    explicit CCommandActions(QObject* parent = nullptr);

    // The action of a command number; null for a number that is no command.
    QAction* Action(int command) const;

  signals:
    // A command was chosen, from whichever place shows its action.
    void Triggered(int command);

  private:
    std::map<int, QAction*> m_actions;
};

// The prompt of a command, as the status bar and the tooltips show it.
QString CommandPrompt(int command);
