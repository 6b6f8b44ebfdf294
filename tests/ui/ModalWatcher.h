// SPDX-License-Identifier: AGPL-3.0-or-later
// Acts on the next modal dialog of a kind from a timer, as a user would,
// however long it takes to show. The watch ends when the dialog was handled
// or when the returned watcher goes, so a dialog that never comes leaves
// nothing behind.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

struct ModalWatcher {
    bool handled = false;
    QPointer<QTimer> timer;
    ~ModalWatcher() { delete timer.data(); }
};

template <typename Dialog> std::shared_ptr<ModalWatcher> OnNextModal(std::function<void(Dialog*)> act)
{
    auto watcher = std::make_shared<ModalWatcher>();
    auto* timer = new QTimer(qApp);
    watcher->timer = timer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [weakWatcher = std::weak_ptr(watcher), timer, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        const std::shared_ptr<ModalWatcher> watcher = weakWatcher.lock();
        if (!dialog || !watcher)
            return;
        watcher->handled = true;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
    return watcher;
}
