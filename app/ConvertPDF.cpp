#include "app/ConvertPDF.h"

#include "app/ConvertMessages.h"
#include "app/ConvertWorker.h"
#include "app/MobiBuilder.h"
#include "app/OptionSettings.h"
#include "app/OutputFile.h"
#include "app/UniqueFileName.h"
#include "app/WorkFolder.h"
#include "oebps/EPubHtmlGenerator.h"
#include "oebps/EpubArchive.h"

#include <QDir>
#include <QSemaphore>

namespace
{

const QString kStopped = QStringLiteral("stopped");

// The work folder goes when a file is done, whatever the outcome.
struct WorkFolderCleanup {
    bool active;
    ~WorkFolderCleanup()
    {
        if (active)
            DeleteWorkFolder();
    }
};

} // namespace

bool IsStoppedStatus(std::int32_t status)
{
    return status == E_ABORT;
}

bool IsSucceededStatus(std::int32_t status)
{
    return Succeeded(status);
}

CConvertPDF::CConvertPDF(QObject* parent) : QObject(parent), m_worker(std::make_unique<CConvertWorker>(*this))
{
}

CConvertPDF::~CConvertPDF()
{
    m_closing = true;
    m_stopRequested = true;
    m_worker.reset();
}

void CConvertPDF::SetNotifyWindow(QObject* window)
{
    m_notifyWindow = window;
}

bool CConvertPDF::SetRunOptions(const ConvertRunOptions& options)
{
    if (IsRunning())
        return false;
    m_runOptions = options;
    return true;
}

bool CConvertPDF::Start(const ConvertItemList& list)
{
    if (IsRunning())
        return false;
    m_stopRequested = false;
    m_running = m_worker->Start(list);
    return m_running;
}

void CConvertPDF::Stop()
{
    if (IsRunning())
        m_stopRequested = true;
}

bool CConvertPDF::IsRunning() const
{
    return m_running;
}

void CConvertPDF::RunJobs(const ConvertItemList& jobs)
{
    for (qsizetype index = 0; index < jobs.size() && !m_stopRequested; ++index) {
        const ConvertItem& item = jobs[index];
        if (item.State != ConvertItemState::Ready)
            continue;
        m_currentSource = item.SourcePath;
        ConvertJobItem(*this, item.SourcePath.toStdString(), static_cast<std::int32_t>(index));
    }
}

void CConvertPDF::OnWorkerFinished()
{
    m_worker->Wait();
    m_running = false;
    emit RunFinished();
}

std::int32_t CConvertPDF::GetOutputFolder(std::string& folder)
{
    const QString outputFolder = m_runOptions.OutputFolder.value_or(COptionSettings().OutputPath);
    // A folder that cannot take the result fails the file before its first
    // page is read, not after its last.
    m_outputFailure = folvara::app::prepareOutputFolder(outputFolder);
    if (m_runOptions.OebpsOnly) {
        m_currentOebpsFolder = MakeUniqueFileName(outputFolder, BaseNameOf(m_currentSource), QString());
    } else {
        QString workFolder;
        GetWorkFolder(workFolder);
        m_currentOebpsFolder = GetOebpsFolder();
        // Every file starts from an empty package folder.
        QDir(m_currentOebpsFolder).removeRecursively();
    }
    if (m_outputFailure.isEmpty())
        m_outputFailure = folvara::app::makeFolder(m_currentOebpsFolder);
    folder = m_currentOebpsFolder.toStdString();
    return m_outputFailure.isEmpty() ? 1 : 0;
}

void CConvertPDF::GetOptions(ConversionOptions& options)
{
    COptionSettings settings;
    settings.IgnoreImages = m_runOptions.IgnoreImages.value_or(settings.IgnoreImages);
    settings.IgnoreFontSize = m_runOptions.IgnoreFontSize.value_or(settings.IgnoreFontSize);
    settings.IgnoreFontColor = m_runOptions.IgnoreFontColor.value_or(settings.IgnoreFontColor);
    settings.OutputFormat = m_runOptions.OutputFormat.value_or(settings.OutputFormat);
    settings.CoverFromFirstPage = m_runOptions.CoverFromFirstPage.value_or(settings.CoverFromFirstPage);
    // The format decides at the end of the file how the package is packed.
    m_currentFormat = settings.OutputFormat;
    // The engine fills OutputFolder; the host fills the rest.
    std::string outputFolder = std::move(options.OutputFolder);
    options = settings.ToConversionOptions();
    options.OutputFolder = std::move(outputFolder);
    // The pages go straight to the OEBPS folder the builder reads.
    options.MakeSink = MakeOebpsWriter;
}

std::int32_t CConvertPDF::BeginFile(std::int32_t index)
{
    m_currentIndex = index;
    m_currentOebpsFolder.clear();
    m_outputFailure.clear();
    Send([this, index] { emit ConvertStart(index); });
    return 1;
}

std::int32_t CConvertPDF::ReportProgress(std::int32_t pagesDone)
{
    const int index = m_currentIndex;
    Post([this, index, pagesDone] { emit ConvertProgress(index, pagesDone); });
    return 1;
}

std::int32_t CConvertPDF::ReportPageCount(std::int32_t pageCount)
{
    const int index = m_currentIndex;
    Post([this, index, pageCount] { emit ConvertRange(index, pageCount); });
    return 1;
}

void CConvertPDF::EndFile(const std::string& sourcePath, std::int32_t index, std::int32_t proceed,
                          const ConversionStatus& status)
{
    if (proceed == 0)
        return;
    const bool oebpsOnly = m_runOptions.OebpsOnly;
    const WorkFolderCleanup cleanup{!oebpsOnly};
    const auto fail = [&](HRESULT code, const QString& reason) {
        // A half-written package is no result.
        if (oebpsOnly && !m_currentOebpsFolder.isEmpty())
            QDir(m_currentOebpsFolder).removeRecursively();
        Send([this, index, code, reason] { emit ConvertResult(index, code, reason); });
    };

    if (!m_outputFailure.isEmpty())
        return fail(E_FAIL, m_outputFailure);
    if (status.code == E_ABORT || m_stopRequested)
        return fail(E_ABORT, kStopped);
    if (!::Succeeded(status.code))
        return fail(E_FAIL, status.reason.empty() ? QStringLiteral("conversion failed")
                                                  : QString::fromStdString(status.reason));
    if (m_currentOebpsFolder.isEmpty())
        return fail(E_FAIL, QStringLiteral("the conversion engine is not available"));

    QString produced;
    if (oebpsOnly) {
        produced = m_currentOebpsFolder;
    } else if (m_currentFormat == OutputFormatEpub) {
        // The output folder is the one stored now, at the end of the file.
        const QString outputFolder = m_runOptions.OutputFolder.value_or(COptionSettings().OutputPath);
        if (const QString failure = folvara::app::prepareOutputFolder(outputFolder); !failure.isEmpty())
            return fail(E_FAIL, failure);
        const QString sourceName = BaseNameOf(QString::fromStdString(sourcePath));
        const QString target = MakeUniqueFileName(outputFolder, sourceName, QStringLiteral(".epub"));
        std::string error;
        if (!folvara::oebps::writeEpubArchive(m_currentOebpsFolder.toStdString(), target.toStdString(),
                                              sourceName.toStdString(), error))
            return fail(E_FAIL, QString::fromStdString(error));
        produced = target;
    } else {
        CMobiBuilder builder(m_currentOebpsFolder);
        if (!builder.Run(&m_stopRequested))
            return fail(builder.WasStopped() ? E_ABORT : E_FAIL, builder.Reason());
        // The output folder is the one stored now, at the end of the file.
        const QString outputFolder = m_runOptions.OutputFolder.value_or(COptionSettings().OutputPath);
        if (!builder.MoveResult(outputFolder, QString::fromStdString(sourcePath)))
            return fail(E_FAIL, builder.Reason());
        produced = builder.OutputPath();
    }
    Send([this, index, produced] { emit ConvertDone(index, produced); });
}

bool CConvertPDF::IsStopRequested()
{
    // The engine stops at its first page when the file cannot be written anyway.
    return m_stopRequested || !m_outputFailure.isEmpty();
}

void CConvertPDF::Send(std::function<void()> emitter)
{
    const auto handled = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        this,
        [this, emitter, handled] {
            if (m_notifyWindow)
                emitter();
            handled->release();
        },
        Qt::QueuedConnection);
    // Waits like a sent message, but gives up when the controller is going
    // away: its thread is then waiting for this one and will not deliver.
    while (!handled->tryAcquire(1, 20))
        if (m_closing)
            return;
}

void CConvertPDF::Post(std::function<void()> emitter)
{
    QMetaObject::invokeMethod(
        this,
        [this, emitter] {
            if (m_notifyWindow)
                emitter();
        },
        Qt::QueuedConnection);
}
