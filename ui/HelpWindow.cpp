// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/HelpWindow.h"

#include "ui/ResourceText.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

constexpr int kWidth = 640;
constexpr int kHeight = 560;

} // namespace

CHelpWindow::CHelpWindow(const QString& guidePath, QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(ResourceText(IDS_HELP_TITLE));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A dialog has no minimize and maximize buttons unless asked for; both flags are set before
    // the window is first shown.
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(kWidth, kHeight);
    // Tested beforehand because setSource returns no result to check. The fallback is set as plain
    // text, so characters of the path are not read as HTML.
    if (QFileInfo(guidePath).isReadable())
        m_browser->setSource(QUrl::fromLocalFile(guidePath));
    else
        m_browser->setPlainText(ResourceText(IDS_HELP_MISSING).arg(guidePath));
}
