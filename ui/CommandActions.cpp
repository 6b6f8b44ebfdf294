// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/CommandActions.h"

#include "res/MenuTemplate.h"
#include "ui/ResourceText.h"

#include <QAction>
#include <QKeySequence>

// Creates the actions of the main window's commands from the menu table and announces a chosen one
// through a single signal, Triggered, with its command number. The constructor fills a map for
// lookup by number and a list that keeps menu order, then sets the shortcuts, which need the map
// complete. CommandPrompt supplies the status tip and the tooltip.
QString CommandPrompt(int command)
{
    // A prompt ends at its first line break, as the status bar shows one line.
    return ResourceText(command).section(u'\n', 0, 0);
}

CCommandActions::CCommandActions(QObject* parent) : QObject(parent)
{
    for (const MenuPopupTemplate& popup : kMainMenu) {
        for (int i = 0; i < popup.itemCount; ++i) {
            const MenuItemTemplate& item = popup.items[i];
            if (item.command == kMenuSeparator)
                continue;
            auto* action = new QAction(UiText(item.text), this);
            action->setStatusTip(CommandPrompt(item.command));
            action->setToolTip(CommandPrompt(item.command));
            action->setIconVisibleInMenu(false);
            // The lambda keeps its own copy of the number, as the reference item ends with this
            // pass of the loop.
            const int command = item.command;
            connect(action, &QAction::triggered, this, [this, command] { emit Triggered(command); });
            m_actions.emplace(command, action);
            m_inMenuOrder.append(action);
        }
    }
    // at() throws std::out_of_range when the menu table lacks the command, so a command taken out
    // of the menu must lose its shortcut here too.
    m_actions.at(ID_FILE_ADD)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_actions.at(ID_REMOVE)->setShortcut(QKeySequence(Qt::Key_Delete));
    // Ctrl+Enter is the keypad's Ctrl+Return.
    m_actions.at(ID_CONVERT)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter),
                        QKeySequence(Qt::Key_F5)});
    m_actions.at(ID_STOP)->setShortcut(QKeySequence(Qt::Key_Escape));
    m_actions.at(ID_SETTINGS)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_actions.at(ID_HELP_DOCUMENT)->setShortcut(QKeySequence(Qt::Key_F1));
    m_actions.at(ID_APP_EXIT)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

QList<QAction*> CCommandActions::Actions() const
{
    return m_inMenuOrder;
}

QAction* CCommandActions::Action(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}
