// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ConvertWorker.h"

// Runs one job list at a time on a thread of its own. Start copies the list before the thread
// reads it, and the end is queued to the context object, so m_finished runs only from that
// thread's event loop.
CConvertWorker::CConvertWorker(std::function<void(const ConvertItemList&)> run, std::function<void()> finished,
                               QObject* context)
    : m_run(std::move(run)), m_finished(std::move(finished)), m_context(context)
{
}

CConvertWorker::~CConvertWorker()
{
    Wait();
}

bool CConvertWorker::Start(const ConvertItemList& jobs)
{
    if (IsRunning())
        return false;
    // The previous thread must have ended completely before its job list is overwritten and its
    // QThread destroyed.
    Wait();
    m_jobs = jobs;
    m_thread.reset(QThread::create([this] { m_run(m_jobs); }));
    QObject::connect(
        m_thread.get(), &QThread::finished, m_context, [this] { m_finished(); }, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

bool CConvertWorker::IsRunning() const
{
    return m_thread && m_thread->isRunning();
}

void CConvertWorker::Wait()
{
    if (m_thread)
        m_thread->wait();
}
