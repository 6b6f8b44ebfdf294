// SPDX-License-Identifier: AGPL-3.0-or-later
// The about dialog: the banner, "Vantrelle Folvara. Version ...", the
// copyright line, the home page address as a link that opens it, the
// licence and a "Source code" link to the program's source.
//
// UI thread only; made on the stack of the About command and run modally.
#pragma once

#include <QDialog>

class CHyperLink;
class QLabel;

class CAboutDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CAboutDlg(QWidget* owner);

    QLabel* VersionLabel() const { return m_version; }
    QLabel* CopyrightLabel() const { return m_copyright; }
    CHyperLink* HomepageLink() const { return m_homepage; }
    QLabel* LicenceLabel() const { return m_licence; }
    CHyperLink* SourceCodeLink() const { return m_sourceCode; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* m_version;
    QLabel* m_copyright;
    CHyperLink* m_homepage;
    QLabel* m_licence;
    CHyperLink* m_sourceCode;
};
