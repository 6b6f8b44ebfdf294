// SPDX-License-Identifier: AGPL-3.0-or-later
// The user guide in the program's own window: the shipped HTML page in a
// text browser, so that help opens on a machine without a web browser.
// Links within the guide are followed inside; links to other places go to
// the desktop. One window, raised again by each F1.
//
// UI thread only.
#pragma once

#include <QDialog>

class QTextBrowser;

class CHelpWindow : public QDialog
{
    Q_OBJECT

  public:
    // guidePath: the HTML file to show.
    CHelpWindow(const QString& guidePath, QWidget* parent = nullptr);

    QTextBrowser* Browser() const { return m_browser; }

  private:
    QTextBrowser* m_browser;
};
