// The one-instance rule: the first program of a user listens on a local
// socket named from the program's key and the user's id; a later one finds
// it, tells it to come forward, and then ends.
//
// UI thread only (the server needs the thread's event loop). Never throws.
#pragma once

#include <QObject>
#include <QString>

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
    // forward. False when this process is now the one that listens (or when
    // listening failed, which must not keep the program from running).
    bool IsAnotherInstanceRunning();

  signals:
    // A later instance started.
    void SecondInstance();

  private:
    bool NotifyRunningInstance() const;

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};
