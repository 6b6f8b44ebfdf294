// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/HyperLink.h"

#include "ui/StatusColours.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>

CHyperLink::CHyperLink(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    ApplyLinkColour();
    QCoreApplication::instance()->installEventFilter(this);
}

void CHyperLink::ApplyLinkColour()
{
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText, folvara::ui::LinkColour(QGuiApplication::palette()));
    setPalette(linkPalette);
}

// The label's own palette is set, so Qt no longer hands it the
// application's changes; the application object still sees them.
bool CHyperLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        ApplyLinkColour();
    return QLabel::eventFilter(watched, event);
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    QLabel::mouseReleaseEvent(event);
}
