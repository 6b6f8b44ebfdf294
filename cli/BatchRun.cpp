// SPDX-License-Identifier: AGPL-3.0-or-later
#include "cli/BatchRun.h"

#include "app/OptionSettings.h"
#include "app/OutputFolder.h"
#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include <sys/stat.h>

namespace
{

// Tests the path as raw bytes, so a name that does not survive conversion to QString can still be
// found. stat follows symbolic links, so a link to a regular file counts; a folder, a pipe or a
// failed stat gives false.
bool IsFile(const QByteArray& path)
{
    struct stat info {
    };
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

// Connects the signals before Start can run, so even those sent while the run is being started are
// handled.
CBatchRun::CBatchRun(const BatchRequest& request, std::FILE* progress, bool onTerminal)
    : m_request(request), m_printer(progress, onTerminal, request.quiet, static_cast<int>(request.files.size()))
{
    m_controller.SetNotifyWindow(this);
    connect(&m_controller, &CConvertPDF::ConvertStart, this, &CBatchRun::OnStart);
    connect(&m_controller, &CConvertPDF::ConvertRange, this, [this](int index, int pageCount) {
        // The printer follows one file at a time, the one OnStart announced last; page counts of
        // other files are dropped.
        if (index == m_current)
            m_printer.PageCount(pageCount);
    });
    connect(&m_controller, &CConvertPDF::ConvertProgress, this, [this](int index, int pagesDone) {
        if (index == m_current)
            m_printer.PagesDone(pagesDone);
    });
    connect(&m_controller, &CConvertPDF::ConvertMessages, this,
            [this](int, const QStringList& messages) { m_messages = messages; });
    connect(&m_controller, &CConvertPDF::ConvertDamaged, this, [this](int index, const QString& note) {
        // Kept apart from successes and failures. It changes the exit status only when every file
        // succeeded.
        ++m_damaged;
        m_printer.Damaged(m_request.displayNames[index], note);
    });
    connect(&m_controller, &CConvertPDF::ConvertDone, this, &CBatchRun::OnDone);
    connect(&m_controller, &CConvertPDF::ConvertResult, this, &CBatchRun::OnResult);
    connect(&m_controller, &CConvertPDF::RunFinished, this, &CBatchRun::OnRunFinished);
}

void CBatchRun::Start()
{
    // A folder that cannot be made fails each file with the reason.
    if (const auto& folder = m_request.runOptions.OutputFolder) {
        folvara::app::MakeOutputFolder(*folder);
    } else if (const QString stored = COptionSettings().OutputPath; !OutputFolderProblem(stored).isEmpty()) {
        std::fputs(qPrintable(QCoreApplication::translate("BatchRun", "%1: the output folder %2 is not available; "
                                                                      "give another with -o\n")
                                  .arg(QCoreApplication::applicationName(), stored)),
                   stderr);
        // QCoreApplication::exit only works while the event loop runs, so Start has to be called
        // from inside it.
        QCoreApplication::exit(1);
        return;
    }
    m_controller.SetRunOptions(m_request.runOptions);

    // Missing files fail at once; the rest go to the controller in order.
    ConvertItemList jobs;
    for (qsizetype index = 0; index < m_request.files.size(); ++index) {
        ConvertItem item;
        item.SourcePath = m_request.files[index];
        if (index < m_request.nativeFiles.size())
            item.NativePath = m_request.nativeFiles[index];
        // The native path decides when there is one; the QString path is tested only without it.
        if (item.NativePath.isEmpty() ? !QFileInfo(item.SourcePath).isFile() : !IsFile(item.NativePath)) {
            item.State = ConvertItemState::Failed;
            m_printer.Failed(m_request.displayNames[index],
                             folvara::app::Failed(folvara::app::FailureKind::NoSuchFile).Reason());
            ++m_failed;
        }
        // Failed items are added too, so the controller's indexes match the request's. With a
        // missing second file, the third keeps index 2 and displayNames[2] still names it.
        jobs.append(item);
    }
    m_controller.Start(jobs);
}

void CBatchRun::Stop()
{
    // Set before the controller is told, so a summary printed during its Stop already counts the
    // files left over.
    m_stopped = true;
    m_controller.Stop();
}

// Files given up or never started leave m_succeeded short and so give 1. Three files converted,
// one of them damaged, give 3; two converted and one stopped give 1.
int CBatchRun::ExitStatus() const
{
    if (m_failed != 0 || m_succeeded != m_request.files.size())
        return 1;
    return m_damaged == 0 ? 0 : 3;
}

void CBatchRun::OnStart(int index)
{
    m_current = index;
    m_printer.FileStarted(index + 1, m_request.displayNames[index]);
}

void CBatchRun::OnDone(int index, const QString& outputPath)
{
    ++m_succeeded;
    m_printer.Produced(m_request.displayNames[index], outputPath);
    PrintMessages(index);
}

void CBatchRun::PrintMessages(int index)
{
    // Empties the list even without -v, so one file's messages cannot appear under the next.
    const QStringList messages = std::exchange(m_messages, {});
    if (m_request.verbose)
        m_printer.Messages(m_request.displayNames[index], messages);
}

void CBatchRun::OnResult(int index, const folvara::app::ConvertFailure& failure)
{
    // A file given up because of a stop is counted with those never started.
    if (failure.outcome == folvara::app::Outcome::Stopped)
        return;
    ++m_failed;
    // One line: the plain reason, with the engine's or builder's words after it.
    QString reason = failure.Reason();
    // The detail is added only when it says something new, as "reason (detail)".
    if (const QString detail = failure.Detail(); !detail.isEmpty() && detail != reason)
        reason += QStringLiteral(" (%1)").arg(detail);
    m_printer.Failed(m_request.displayNames[index], reason);
    PrintMessages(index);
}

void CBatchRun::OnRunFinished()
{
    // Five files with two converted and one failed leave 2, which the summary shows only after a
    // stop.
    const int notConverted = static_cast<int>(m_request.files.size()) - m_succeeded - m_failed;
    m_printer.Summary(m_succeeded, m_failed, m_stopped ? notConverted : 0, m_damaged);
    QCoreApplication::exit(ExitStatus());
}
