// SPDX-License-Identifier: AGPL-3.0-or-later
// The one-instance rule: the first program of a user listens on a local
// socket named from the program's key and the user's id; a later one finds
// it, tells it to come forward, hands it the files it was started with, and
// then ends.
//
// UI thread only (the server needs the thread's event loop). Never throws.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

class CSingleInstance : public QObject
{
    Q_OBJECT

  public:
    // The program's key; the user's id is added to it.
    static constexpr const char* kProgramKey = "{6E2D41B8-3C57-4a9f-B1E0-7D48C29A5F13}";

    explicit CSingleInstance(const QString& key = QString::fromUtf8(kProgramKey), QObject* parent = nullptr);
    ~CSingleInstance() override;

    // True when another instance runs; it has then been asked to come
    // forward and been handed files (absolute paths). False when this
    // process is now the one that listens (or when listening failed, which
    // must not keep the program from running).
    bool IsAnotherInstanceRunning(const QStringList& files = {});

  signals:
    // A later instance started, with these files (absolute paths; none when
    // it was started without any).
    void SecondInstance(const QStringList& files);

  private:
    bool NotifyRunningInstance(const QStringList& files) const;

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};
