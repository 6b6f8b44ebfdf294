// The worker thread of one conversion run and its copy of the job list.
// Owned by CConvertPDF; made, started and waited for on the controller's
// thread. The copy is read only by the thread while it runs.
#pragma once

#include "app/ConvertItem.h"

#include <QThread>

#include <memory>

class CConvertPDF;

class CConvertWorker
{
  public:
    explicit CConvertWorker(CConvertPDF& owner);
    // Waits for the thread; the owner has asked it to stop before.
    ~CConvertWorker();

    // Starts a thread over a copy of jobs. False while a run is in progress.
    bool Start(const ConvertItemList& jobs);
    bool IsRunning() const;
    // Blocks until the thread of the last run has ended.
    void Wait();

  private:
    CConvertPDF& m_owner;
    ConvertItemList m_jobs;
    std::unique_ptr<QThread> m_thread;
};
