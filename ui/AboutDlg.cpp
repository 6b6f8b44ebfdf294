// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/AboutDlg.h"

#include "res/DialogTexts.h"
#include "ui/DesktopOpen.h"
#include "ui/HyperLink.h"
#include "ui/ProductVersion.h"
#include "ui/ProgramLinks.h"
#include "ui/ResourceText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the about box from resource texts and places it over its owner's window when it is shown.
// The constructor creates the labels and links as children of the dialog, which deletes them,
// connects the links to the desktop's web handler and stacks banner, texts and OK button.
// showEvent then centres the finished dialog.
CAboutDlg::CAboutDlg(QWidget* owner)
    : QDialog(owner), m_version(new QLabel(FormatResourceText(IDS_VERSION_LINE, GetProductVersion()), this)),
      m_copyright(new QLabel(FormatResourceText(IDS_COPYRIGHT_LINE, GetYearRange()), this)),
      m_homepage(new CHyperLink(HomepageAddress(), this)), m_licence(new QLabel(ResourceText(IDS_LICENCE_LINE), this)),
      m_sourceCode(new CHyperLink(ResourceText(IDS_SOURCE_CODE), this))
{
    setWindowTitle(UiText(kAboutTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* banner = new QLabel(this);
    banner->setPixmap(QPixmap(QStringLiteral(":/res/banner.png")));
    banner->setObjectName(QStringLiteral("banner"));

    auto* ok = new QPushButton(UiText(kAboutOkText), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_homepage, &CHyperLink::Clicked, this, [] { OpenWebAddress(HomepageAddress()); });
    connect(m_sourceCode, &CHyperLink::Clicked, this, [] { OpenWebAddress(SourceCodeAddress()); });
    m_sourceCode->setToolTip(SourceCodeAddress());

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(20, 10, 20, 0);
    texts->addWidget(m_version);
    texts->addWidget(m_copyright);
    // Without an alignment the link widget would fill the whole row, past the end of its text.
    texts->addWidget(m_homepage, 0, Qt::AlignLeft);
    texts->addWidget(m_licence);
    texts->addWidget(m_sourceCode, 0, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 14);
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(banner);
    layout->addLayout(texts);
    layout->addLayout(buttons);
    // Ties the window to the size its contents need, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

void CAboutDlg::showEvent(QShowEvent* event)
{
    if (QWidget* owner = parentWidget()) {
        const QRect over = owner->window()->frameGeometry();
        // The layout has settled the size by the time of the show event, but not yet in the
        // constructor. With the owner centred at (500, 400) and a dialog of 300 by 200,
        // rect().center() is (149, 99) and the top left corner goes to (351, 301).
        move(over.center() - rect().center());
    }
    QDialog::showEvent(event);
}
