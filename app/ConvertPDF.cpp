// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ConvertPDF.h"

#include "app/BookWriter.h"
#include "app/ConvertMessages.h"
#include "app/ConvertWorker.h"
#include "app/InOrderResults.h"
#include "app/MobiBuilder.h"
#include "app/OptionSettings.h"
#include "app/OutputFile.h"
#include "app/RunAloneGate.h"
#include "app/UniqueFileName.h"
#include "app/WorkFolder.h"
#include "engine/PDFParser.h"
#include "oebps/EpubArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>

#include <thread>
#include <utility>
#include <vector>

using folvara::app::ConvertFailure;
using folvara::app::EngineFailure;
using folvara::app::Failed;
using folvara::app::FailureKind;

namespace
{

// A document of more pages than this, or a file larger than kBytesToRunAlone
// (large pictures: scans, comics), waits until it is the only file running.
constexpr std::int32_t kPagesToRunAlone = 500;
constexpr qint64 kBytesToRunAlone = 64 * 1024 * 1024;
// Tries at claiming a package folder's name that others take meanwhile.
constexpr int kPackageNameAttempts = 100;

// A file's work folder goes when the file is done, whatever the outcome.
struct WorkFolderCleanup {
    QString folder;
    ~WorkFolderCleanup()
    {
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
    }
};

} // namespace

struct CConvertPDF::RunTurns {
    explicit RunTurns(const std::atomic<bool>& stopRequested) : gate(stopRequested) {}

    folvara::app::InOrderResults results;
    folvara::app::RunAloneGate gate;
};

struct CConvertPDF::FileRun {
    std::int32_t index = 0;
    QString source;
    QString password;              // the entry's own, when the user gave one
    QString workFolder;            // this file's, in the process's work folder
    QString oebpsFolder;           // where the engine writes the package
    QString outputFailure;         // why the file cannot be written
    QStringList messages;          // MuPDF's, about this file
    int format = OutputFormatMobi; // read with the options, when the file starts
    bool alone = false;            // runs alone (RunAloneGate::RunAlone)
    std::function<void()> finish;  // the file's end, in its turn
};

// The engine sees the controller through this interface only; status codes
// end here. One per file, on that file's thread.
class CConvertPDF::EngineHost final : public IParseWrapperCallback
{
  public:
    EngineHost(CConvertPDF& owner, FileRun& run, RunTurns& turns) : m_owner(owner), m_run(run), m_turns(turns) {}

    void GetOutputFolder(std::string& folder) override { m_owner.GetOutputFolder(m_run, folder); }
    void GetOptions(ConversionOptions& options) override { m_owner.GetOptions(m_run, options); }
    void BeginFile(std::int32_t /*index*/) override { m_owner.BeginFile(m_run); }
    std::int32_t ReportProgress(std::int32_t pagesDone) override
    {
        m_owner.ReportProgress(m_run, pagesDone);
        return 1;
    }
    std::int32_t ReportPageCount(std::int32_t pageCount) override
    {
        m_owner.ReportPageCount(m_run, pageCount, m_turns);
        return 1;
    }
    void EndFile(const std::string& sourcePath, std::int32_t /*index*/, std::int32_t proceed,
                 const ConversionStatus& status) override
    {
        if (proceed != 0)
            m_run.finish = m_owner.EndFile(m_run, sourcePath, status);
    }
    // The engine stops at its first page when the file cannot be written anyway.
    bool IsStopRequested() override { return m_owner.m_stopRequested || !m_run.outputFailure.isEmpty(); }
    bool GetPassword(const std::string& /*sourcePath*/, int attempt, std::string& password) override
    {
        return m_owner.GetPassword(m_run, attempt, password);
    }
    void ReportMessage(const std::string& message) override { m_run.messages.append(QString::fromStdString(message)); }

  private:
    CConvertPDF& m_owner;
    FileRun& m_run;
    RunTurns& m_turns;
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
    std::vector<std::int32_t> ready;
    for (qsizetype index = 0; index < jobs.size(); ++index)
        if (jobs[index].State == ConvertItemState::Ready)
            ready.push_back(static_cast<std::int32_t>(index));
    const int filesAtOnce = BoundFilesAtOnce(m_runOptions.FilesAtOnce.value_or(COptionSettings().FilesAtOnce));
    const std::size_t threadCount = std::min<std::size_t>(static_cast<std::size_t>(filesAtOnce), ready.size());

    RunTurns turns(m_stopRequested);
    // Each thread takes the next file of the list until none is left; the
    // files' ends are reported in list order whatever order they finish in.
    std::atomic<std::size_t> next = 0;
    const auto convertFiles = [&] {
        for (std::size_t ordinal = next++; ordinal < ready.size(); ordinal = next++) {
            if (m_stopRequested || !turns.gate.Enter()) {
                turns.results.Publish(ordinal, {});
                continue;
            }
            const std::int32_t index = ready[ordinal];
            ConvertFile(jobs[index], index, ordinal, turns);
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t helper = 1; helper < threadCount; ++helper)
        helpers.emplace_back(convertFiles);
    convertFiles();
    for (std::thread& helper : helpers)
        helper.join();
    DeleteWorkFolder();
}

void CConvertPDF::ConvertFile(const ConvertItem& item, std::int32_t index, std::size_t ordinal, RunTurns& turns)
{
    FileRun run;
    run.index = index;
    run.source = item.SourcePath;
    run.password = item.Password;
    const QByteArray path = item.NativePath.isEmpty() ? QFile::encodeName(item.SourcePath) : item.NativePath;
    // A file of large pictures is known by its size before it is opened.
    if (QFileInfo(item.SourcePath).size() > kBytesToRunAlone) {
        turns.gate.RunAlone();
        run.alone = true;
    }
    EngineHost host(*this, run, turns);
    ConvertJobItem(host, path.toStdString(), index);
    turns.gate.Leave();
    turns.results.Publish(ordinal, std::move(run.finish));
}

void CConvertPDF::OnWorkerFinished()
{
    m_worker->Wait();
    m_running = false;
    emit RunFinished();
}

std::int32_t CConvertPDF::GetOutputFolder(FileRun& run, std::string& folder)
{
    const QString outputFolder = m_runOptions.OutputFolder.value_or(COptionSettings().OutputPath);
    // A folder that cannot take the result fails the file before its first
    // page is read, not after its last.
    run.outputFailure = folvara::app::prepareOutputFolder(outputFolder);
    if (m_runOptions.OebpsOnly) {
        // Claimed by making it: a file converted at the same time may have
        // found the same free name.
        for (int attempt = 0; attempt < kPackageNameAttempts; ++attempt) {
            run.oebpsFolder = MakeUniqueFileName(outputFolder, BaseNameOf(run.source), QString());
            if (QDir().mkdir(run.oebpsFolder) || !QFileInfo::exists(run.oebpsFolder))
                break;
        }
    } else {
        run.workFolder = MakeFileWorkFolder(run.index);
        if (run.workFolder.isEmpty() && run.outputFailure.isEmpty())
            run.outputFailure = QStringLiteral("the work folder cannot be made");
        run.oebpsFolder = OebpsFolderIn(run.workFolder);
    }
    if (run.outputFailure.isEmpty())
        run.outputFailure = folvara::app::makeFolder(run.oebpsFolder);
    folder = run.oebpsFolder.toStdString();
    return run.outputFailure.isEmpty() ? 1 : 0;
}

void CConvertPDF::GetOptions(FileRun& run, ConversionOptions& options)
{
    COptionSettings settings = m_runOptions.IgnoreStoredSettings ? COptionSettings::Defaults() : COptionSettings();
    settings.IgnoreImages = m_runOptions.IgnoreImages.value_or(settings.IgnoreImages);
    settings.IgnoreFontSize = m_runOptions.IgnoreFontSize.value_or(settings.IgnoreFontSize);
    settings.IgnoreFontColor = m_runOptions.IgnoreFontColor.value_or(settings.IgnoreFontColor);
    settings.KeepLines = m_runOptions.KeepLines.value_or(settings.KeepLines);
    settings.OutputFormat = m_runOptions.OutputFormat.value_or(settings.OutputFormat);
    settings.CoverFromFirstPage = m_runOptions.CoverFromFirstPage.value_or(settings.CoverFromFirstPage);
    settings.UseScanText = m_runOptions.UseScanText.value_or(settings.UseScanText);
    settings.PagesAsPictures = m_runOptions.PagesAsPictures.value_or(settings.PagesAsPictures);
    // The format decides at the end of the file how the package is packed.
    run.format = settings.OutputFormat;
    // The engine fills OutputFolder; the host fills the rest.
    std::string outputFolder = std::move(options.OutputFolder);
    options = settings.ToConversionOptions();
    options.OutputFolder = std::move(outputFolder);
    // The pages go to the OEBPS folder the builder reads, through the
    // reflow layout unless the PDF's line breaks are kept.
    options.MakeSink = MakeBookWriter;
}

void CConvertPDF::BeginFile(FileRun& run)
{
    const std::int32_t index = run.index;
    Send([this, index] { emit ConvertStart(index); });
}

void CConvertPDF::ReportProgress(const FileRun& run, std::int32_t pagesDone)
{
    const int index = run.index;
    Post([this, index, pagesDone] { emit ConvertProgress(index, pagesDone); });
}

void CConvertPDF::ReportPageCount(FileRun& run, std::int32_t pageCount, RunTurns& turns)
{
    const int index = run.index;
    Post([this, index, pageCount] { emit ConvertRange(index, pageCount); });
    // Its pages are read one after another from here on: the others finish first.
    if (pageCount > kPagesToRunAlone && !run.alone) {
        turns.gate.RunAlone();
        run.alone = true;
    }
}

bool CConvertPDF::GetPassword(const FileRun& run, int attempt, std::string& password)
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
    // So is one the user gave for this entry.
    if (!run.password.isEmpty()) {
        if (attempt > 1)
            return false;
        password = run.password.toStdString();
        return true;
    }
    if (!m_passwordProvider)
        return false;
    // Files converted at the same time ask one after another.
    const std::lock_guard oneQuestion(m_passwordMutex);
    if (m_stopRequested)
        return false;
    // Shared: Send gives up waiting when the controller goes away.
    const auto given = std::make_shared<std::optional<QString>>();
    const QString sourcePath = run.source;
    Send([this, given, sourcePath, attempt] { *given = m_passwordProvider(sourcePath, attempt); });
    if (!*given || m_stopRequested)
        return false;
    password = (*given)->toStdString();
    return true;
}

std::function<void()> CConvertPDF::EndFile(FileRun& run, const std::string& sourcePath, const ConversionStatus& status)
{
    const std::int32_t index = run.index;
    const bool oebpsOnly = m_runOptions.OebpsOnly;
    // Shared by the steps below: the folder goes once the file's end has run.
    const auto cleanup = std::make_shared<WorkFolderCleanup>();
    if (!oebpsOnly)
        cleanup->folder = run.workFolder;
    const QStringList messages = std::exchange(run.messages, {});
    const auto reportMessages = [this, index, messages] {
        if (!messages.isEmpty())
            Send([this, index, messages] { emit ConvertMessages(index, messages); });
    };
    const auto reportFailure = [this, index, reportMessages, cleanup](const ConvertFailure& failure) {
        reportMessages();
        Send([this, index, failure] { emit ConvertResult(index, failure); });
    };
    const auto fail = [&](const ConvertFailure& failure) -> std::function<void()> {
        // A half-written package is no result.
        if (oebpsOnly && !run.oebpsFolder.isEmpty())
            QDir(run.oebpsFolder).removeRecursively();
        return [reportFailure, failure] { reportFailure(failure); };
    };

    if (!run.outputFailure.isEmpty())
        return fail(Failed(FailureKind::OutputNotWritable, {run.outputFailure}));
    if (status.code == E_ABORT || m_stopRequested)
        return fail(folvara::app::Stopped());
    if (!::Succeeded(status.code))
        return fail(EngineFailure(status.failure, status.detail));
    if (run.oebpsFolder.isEmpty())
        return fail(Failed(FailureKind::EngineNotAvailable));

    QStringList lostParts{folvara::app::UnreadablePagesNote(status.unreadablePages)};
    // Places the book (when it is made) and reports the file: in list order,
    // so books of the same name are named as one after another would name them.
    const auto report = [this, index, reportMessages, cleanup](QString produced, QStringList lost) {
        reportMessages();
        lost.removeAll(QString());
        if (!lost.isEmpty()) {
            const QString note = QCoreApplication::translate("Reasons", folvara::app::kConvertedWithDamage) +
                                 QStringLiteral(": ") + lost.join(QStringLiteral("; "));
            Send([this, index, note] { emit ConvertDamaged(index, note); });
        }
        Send([this, index, produced] { emit ConvertDone(index, produced); });
    };
    if (oebpsOnly) {
        const QString produced = run.oebpsFolder;
        return [report, produced, lostParts] { report(produced, lostParts); };
    }
    const QString sourceName = BaseNameOf(QString::fromStdString(sourcePath));
    if (run.format == OutputFormatEpub) {
        // Made in the file's work folder under a short name, then placed like
        // a MOBI book: the final name is claimed only once the book is whole.
        const QString book = run.workFolder + QStringLiteral("/book.epub");
        std::string error;
        if (!folvara::oebps::writeEpubArchive(run.oebpsFolder.toStdString(), QFile::encodeName(book).toStdString(),
                                              sourceName.toStdString(), error))
            return fail(Failed(FailureKind::BookNotPacked, {QString::fromStdString(error)}));
        return [this, report, reportFailure, book, sourceName, lostParts] {
            // The output folder is the one stored now, at the end of the file.
            const QString outputFolder = m_runOptions.OutputFolder.value_or(COptionSettings().OutputPath);
            QString produced;
            QString failure = folvara::app::prepareOutputFolder(outputFolder);
            if (!failure.isEmpty()) {
                reportFailure(Failed(FailureKind::OutputNotWritable, {failure}));
                return;
            }
            failure = folvara::app::placeFileAsNew(book, outputFolder, sourceName, QStringLiteral(".epub"), produced);
            if (!failure.isEmpty()) {
                reportFailure(Failed(FailureKind::OutputNotWritable, {failure}));
                return;
            }
            report(produced, lostParts);
        };
    }
    const auto builder = std::make_shared<CMobiBuilder>(run.oebpsFolder);
    if (!builder->Run(&m_stopRequested))
        return fail(builder->Failure());
    return [this, report, reportFailure, builder, sourcePath, lostParts] {
        // The output folder is the one stored now, at the end of the file.
        const QString outputFolder = m_runOptions.OutputFolder.value_or(COptionSettings().OutputPath);
        if (!builder->MoveResult(outputFolder, QString::fromStdString(sourcePath))) {
            reportFailure(builder->Failure());
            return;
        }
        report(builder->OutputPath(), lostParts + QStringList{builder->LeftOut()});
    };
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
