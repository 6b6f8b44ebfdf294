#include "app/ConvertWorker.h"

#include "app/ConvertPDF.h"

CConvertWorker::CConvertWorker(CConvertPDF& owner) : m_owner(owner)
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
    Wait();
    m_jobs = jobs;
    m_thread.reset(QThread::create([this] { m_owner.RunJobs(m_jobs); }));
    QObject::connect(
        m_thread.get(), &QThread::finished, &m_owner, [this] { m_owner.OnWorkerFinished(); }, Qt::QueuedConnection);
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
