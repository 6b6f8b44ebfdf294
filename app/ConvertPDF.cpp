// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ConvertPDF.h"

#include "app/BookWriter.h"
#include "app/ConvertMessages.h"
#include "app/ConvertWorker.h"
#include "app/MobiBuilder.h"
#include "app/OptionSettings.h"
#include "app/OutputFile.h"
#include "app/UniqueFileName.h"
#include "app/WorkFolder.h"
#include "engine/PDFParser.h"
#include "oebps/EpubArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSemaphore>

#include <utility>

using folvara::app::ConvertFailure;
using folvara::app::EngineFailure;
using folvara::app::Failed;
using folvara::app::FailureKind;

namespace
{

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

// The engine sees the controller through this interface only; status codes
// end here.
class CConvertPDF::EngineHost final : public IParseWrapperCallback
{
  public:
    explicit EngineHost(CConvertPDF& owner) : m_owner(owner) {}

    void GetOutputFolder(std::string& folder) override { m_owner.GetOutputFolder(folder); }
    void GetOptions(ConversionOptions& options) override { m_owner.GetOptions(options); }
    void BeginFile(std::int32_t index) override { m_owner.BeginFile(index); }
    std::int32_t ReportProgress(std::int32_t pagesDone) override
    {
        m_owner.ReportProgress(pagesDone);
        return 1;
    }
    std::int32_t ReportPageCount(std::int32_t pageCount) override
    {
        m_owner.ReportPageCount(pageCount);
        return 1;
    }
    void EndFile(const std::string& sourcePath, std::int32_t index, std::int32_t proceed,
                 const ConversionStatus& status) override
    {
        if (proceed != 0)
            m_owner.EndFile(sourcePath, index, status);
    }
    // The engine stops at its first page when the file cannot be written anyway.
    bool IsStopRequested() override { return m_owner.m_stopRequested || !m_owner.m_outputFailure.isEmpty(); }
    bool GetPassword(const std::string& /*sourcePath*/, int attempt, std::string& password) override
    {
        return m_owner.GetPassword(attempt, password);
    }
    void ReportMessage(const std::string& message) override
    {
        m_owner.m_currentMessages.append(QString::fromStdString(message));
    }

  private:
    CConvertPDF& m_owner;
};

CConvertPDF::CConvertPDF(QObject* parent)
    : QObject(parent), m_worker(std::make_unique<CConvertWorker>([this](const ConvertItemList& jobs) { RunJobs(jobs); },
                                                                 [this] { OnWorkerFinished(); }, this))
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

void CConvertPDF::SetPasswordProvider(PasswordProvider provider)
{
    m_passwordProvider = std::move(provider);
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
    EngineHost host(*this);
    for (qsizetype index = 0; index < jobs.size() && !m_stopRequested; ++index) {
        const ConvertItem& item = jobs[index];
        if (item.State != ConvertItemState::Ready)
            continue;
        m_currentSource = item.SourcePath;
        const QByteArray path = item.NativePath.isEmpty() ? QFile::encodeName(item.SourcePath) : item.NativePath;
        ConvertJobItem(host, path.toStdString(), static_cast<std::int32_t>(index));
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
    settings.KeepLines = m_runOptions.KeepLines.value_or(settings.KeepLines);
    settings.OutputFormat = m_runOptions.OutputFormat.value_or(settings.OutputFormat);
    settings.CoverFromFirstPage = m_runOptions.CoverFromFirstPage.value_or(settings.CoverFromFirstPage);
    // The format decides at the end of the file how the package is packed.
    m_currentFormat = settings.OutputFormat;
    // The engine fills OutputFolder; the host fills the rest.
    std::string outputFolder = std::move(options.OutputFolder);
    options = settings.ToConversionOptions();
    options.OutputFolder = std::move(outputFolder);
    // The pages go to the OEBPS folder the builder reads, through the
    // reflow layout unless the PDF's line breaks are kept.
    options.MakeSink = MakeBookWriter;
}

void CConvertPDF::BeginFile(std::int32_t index)
{
    m_currentIndex = index;
    m_currentMessages.clear();
    m_currentOebpsFolder.clear();
    m_outputFailure.clear();
    Send([this, index] { emit ConvertStart(index); });
}

void CConvertPDF::ReportProgress(std::int32_t pagesDone)
{
    const int index = m_currentIndex;
    Post([this, index, pagesDone] { emit ConvertProgress(index, pagesDone); });
}

void CConvertPDF::ReportPageCount(std::int32_t pageCount)
{
    const int index = m_currentIndex;
    Post([this, index, pageCount] { emit ConvertRange(index, pageCount); });
}

bool CConvertPDF::GetPassword(int attempt, std::string& password)
{
    if (m_stopRequested)
        return false;
    // A password given for the run is tried once.
    if (m_runOptions.Password) {
        if (attempt > 1)
            return false;
        password = m_runOptions.Password->toStdString();
        return true;
    }
    if (!m_passwordProvider)
        return false;
    // Shared: Send gives up waiting when the controller goes away.
    const auto given = std::make_shared<std::optional<QString>>();
    const QString source = m_currentSource;
    Send([this, given, source, attempt] { *given = m_passwordProvider(source, attempt); });
    if (!*given || m_stopRequested)
        return false;
    password = (*given)->toStdString();
    return true;
}

void CConvertPDF::EndFile(const std::string& sourcePath, std::int32_t index, const ConversionStatus& status)
{
    if (!m_currentMessages.isEmpty()) {
        const QStringList messages = std::exchange(m_currentMessages, {});
        Send([this, index, messages] { emit ConvertMessages(index, messages); });
    }
    const bool oebpsOnly = m_runOptions.OebpsOnly;
    const WorkFolderCleanup cleanup{!oebpsOnly};
    const auto fail = [&](const ConvertFailure& failure) {
        // A half-written package is no result.
        if (oebpsOnly && !m_currentOebpsFolder.isEmpty())
            QDir(m_currentOebpsFolder).removeRecursively();
        Send([this, index, failure] { emit ConvertResult(index, failure); });
    };

    if (!m_outputFailure.isEmpty())
        return fail(Failed(FailureKind::OutputNotWritable, {m_outputFailure}));
    if (status.code == E_ABORT || m_stopRequested)
        return fail(folvara::app::Stopped());
    if (!::Succeeded(status.code))
        return fail(EngineFailure(status.failure, status.detail));
    if (m_currentOebpsFolder.isEmpty())
        return fail(Failed(FailureKind::EngineNotAvailable));

    QString produced;
    QStringList lostParts{folvara::app::UnreadablePagesNote(status.unreadablePages)};
    if (oebpsOnly) {
        produced = m_currentOebpsFolder;
    } else if (m_currentFormat == OutputFormatEpub) {
        // The output folder is the one stored now, at the end of the file.
        const QString outputFolder = m_runOptions.OutputFolder.value_or(COptionSettings().OutputPath);
        if (const QString failure = folvara::app::prepareOutputFolder(outputFolder); !failure.isEmpty())
            return fail(Failed(FailureKind::OutputNotWritable, {failure}));
        // Made in the work folder under a short name, then placed like a
        // MOBI book: the final name is claimed only once the book is whole.
        const QString sourceName = BaseNameOf(QString::fromStdString(sourcePath));
        QString workFolder;
        GetWorkFolder(workFolder);
        const QString book = workFolder + QStringLiteral("/book.epub");
        std::string error;
        if (!folvara::oebps::writeEpubArchive(m_currentOebpsFolder.toStdString(), QFile::encodeName(book).toStdString(),
                                              sourceName.toStdString(), error))
            return fail(Failed(FailureKind::BookNotPacked, {QString::fromStdString(error)}));
        if (const QString failure =
                folvara::app::placeFileAsNew(book, outputFolder, sourceName, QStringLiteral(".epub"), produced);
            !failure.isEmpty())
            return fail(Failed(FailureKind::OutputNotWritable, {failure}));
    } else {
        CMobiBuilder builder(m_currentOebpsFolder);
        if (!builder.Run(&m_stopRequested))
            return fail(builder.Failure());
        // The output folder is the one stored now, at the end of the file.
        const QString outputFolder = m_runOptions.OutputFolder.value_or(COptionSettings().OutputPath);
        if (!builder.MoveResult(outputFolder, QString::fromStdString(sourcePath)))
            return fail(builder.Failure());
        produced = builder.OutputPath();
        lostParts << builder.LeftOut();
    }
    lostParts.removeAll(QString());
    if (!lostParts.isEmpty()) {
        const QString note = QCoreApplication::translate("Reasons", folvara::app::kConvertedWithDamage) +
                             QStringLiteral(": ") + lostParts.join(QStringLiteral("; "));
        Send([this, index, note] { emit ConvertDamaged(index, note); });
    }
    Send([this, index, produced] { emit ConvertDone(index, produced); });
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
