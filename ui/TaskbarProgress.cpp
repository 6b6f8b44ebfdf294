// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/TaskbarProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

namespace folvara::ui
{

// Broadcasts a D-Bus signal that carries the fraction as given, without clamping. Since nothing is
// remembered between calls, each one sends both properties.
void ShowTaskbarProgress(double fraction, bool visible)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The entry is named by the program's desktop file.
    const QString desktopFile = QGuiApplication::desktopFileName().isEmpty() ? QStringLiteral("com.vantrelle.Folvara")
                                                                             : QGuiApplication::desktopFileName();
    QDBusMessage update =
        QDBusMessage::createSignal(QStringLiteral("/com/vantrelle/Folvara"),
                                   QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    update << QStringLiteral("application://%1.desktop").arg(desktopFile)
           << QVariantMap{{QStringLiteral("progress"), fraction}, {QStringLiteral("progress-visible"), visible}};
    // A signal has no reply, so this does not wait for a listener.
    bus.send(update);
}

} // namespace folvara::ui
