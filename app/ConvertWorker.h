// SPDX-License-Identifier: AGPL-3.0-or-later
// The worker thread of one conversion run and its copy of the job list.
// It knows nothing of its owner but two callbacks: run (called on the thread
// with the copy) and finished (called on the context object's thread once the
// thread has ended). Made, started and waited for on the context's thread.
// The copy is read only by the thread while it runs.
#pragma once

#include "app/ConvertItem.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

class CConvertWorker
{
  public:
    CConvertWorker(std::function<void(const ConvertItemList&)> run, std::function<void()> finished, QObject* context);
    // Waits for the thread; the owner has asked it to stop before.
    ~CConvertWorker();

    // Starts a thread over a copy of jobs. False while a run is in progress.
    bool Start(const ConvertItemList& jobs);
    bool IsRunning() const;
    // Blocks until the thread of the last run has ended.
    void Wait();

  private:
    std::function<void(const ConvertItemList&)> m_run;
    std::function<void()> m_finished;
    QObject* m_context;
    ConvertItemList m_jobs;
    std::unique_ptr<QThread> m_thread;
};
