// SPDX-License-Identifier: AGPL-3.0-or-later
// Catches what the program asks the desktop to open (folders, files, web
// pages) instead of starting other programs; the addresses are kept in order.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

class DesktopRecorder : public QObject
{
    Q_OBJECT

  public:
    DesktopRecorder()
    {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~DesktopRecorder() override
    {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QList<QUrl> opened;

  public slots:
    void Open(const QUrl& url) { opened.append(url); }
};
