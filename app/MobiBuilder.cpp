// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/MobiBuilder.h"

#include "app/BuilderToolFile.h"
#include "app/OutputFile.h"
#include "app/UniqueFileName.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

using folvara::app::BuilderError;
using folvara::app::Failed;
using folvara::app::FailureKind;
using folvara::app::Stopped;

namespace
{

const QString kResultName = QStringLiteral("tmp.mobi");

qint64 FolderSize(const QString& folder)
{
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        total += files.nextFileInfo().size();
    return total;
}

// The tool writes every problem as one line starting "Error:" or "Warning:".
QString FirstErrorLine(const QByteArray& standardError)
{
    for (const QByteArray& line : standardError.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(QLatin1String("Error:")))
            return text;
    }
    return {};
}

} // namespace

CMobiBuilder::CMobiBuilder(QString oebpsFolder) : m_oebpsFolder(std::move(oebpsFolder))
{
}

QStringList CMobiBuilder::Arguments()
{
    return {QStringLiteral("content.opf"), QStringLiteral("-c1"), QStringLiteral("-o"), kResultName};
}

std::chrono::milliseconds CMobiBuilder::TimeLimitFor(qint64 packageBytes)
{
    using namespace std::chrono_literals;
    const qint64 megabytes = packageBytes / (1024 * 1024) + 1;
    return 2min + std::chrono::minutes(megabytes);
}

bool CMobiBuilder::Run(const std::atomic<bool>* stopRequested)
{
    QString tool;
    if (!GetToolPath(tool)) {
        m_failure = Failed(FailureKind::BuilderNotAvailable);
        return false;
    }
    const std::chrono::milliseconds limit =
        m_timeLimit.count() > 0 ? m_timeLimit : TimeLimitFor(FolderSize(m_oebpsFolder));

    QProcess process;
    process.setProgram(tool);
    process.setArguments(Arguments());
    process.setWorkingDirectory(m_oebpsFolder);
    process.setStandardOutputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        // Its own process group: Ctrl+C in a terminal reaches the program,
        // which then stops the run and ends the builder, not the builder
        // behind its back.
        setpgid(0, 0);
#ifdef Q_OS_LINUX
        // A program that is killed cannot end its builder, so the kernel
        // does: the builder would otherwise run on as an orphan. The thread
        // that starts it is the worker, which waits for it to end.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program may have died before the line above.
        if (getppid() != parent)
            _exit(127);
#endif
    });
#endif
    process.start();
    // Another Folvara program that made the shared tool file may have removed
    // it at its exit just now; GetToolPath then writes it again.
    if (!process.waitForStarted() && !QFileInfo::exists(tool) && GetToolPath(tool)) {
        process.setProgram(tool);
        process.start();
    }
    if (!process.waitForStarted()) {
        m_failure = Failed(FailureKind::BuilderCannotStart, {process.errorString()});
        return false;
    }

    QElapsedTimer clock;
    clock.start();
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (stopRequested != nullptr && *stopRequested) {
            m_stopped = true;
            m_failure = Stopped();
        } else if (std::chrono::milliseconds(clock.elapsed()) > limit) {
            m_failure = Failed(FailureKind::BuilderTimedOut);
        } else {
            continue;
        }
        process.kill();
        process.waitForFinished();
        return false;
    }

    const bool produced = QFileInfo(m_oebpsFolder + QLatin1Char('/') + kResultName).isFile();
    const bool failed = process.exitStatus() != QProcess::NormalExit || process.exitCode() >= 2;
    const QByteArray standardError = process.readAllStandardError();
    if (produced && !failed) {
        // The builder goes on without a table of contents it cannot read; a
        // book without its navigation is not a plain success.
        if (standardError.contains("the book has none"))
            m_leftOut = QCoreApplication::translate("Reasons", "the table of contents could not be kept");
        return true;
    }
    if (const QString errorLine = FirstErrorLine(standardError); !errorLine.isEmpty())
        m_failure = BuilderError(errorLine);
    else if (process.exitStatus() != QProcess::NormalExit)
        m_failure = Failed(FailureKind::BuilderCrashed);
    else
        m_failure = Failed(FailureKind::BuilderExitStatus, {QString::number(process.exitCode())});
    return false;
}

bool CMobiBuilder::MoveResult(const QString& outputFolder, const QString& sourcePath)
{
    const QString produced = m_oebpsFolder + QLatin1Char('/') + kResultName;
    if (!QFileInfo::exists(produced)) {
        m_failure = Failed(FailureKind::BuilderNoFile);
        return false;
    }
    // The folder may have been removed while the book was made.
    QString reason = folvara::app::prepareOutputFolder(outputFolder);
    if (reason.isEmpty())
        reason = folvara::app::placeFileAsNew(produced, outputFolder, BaseNameOf(sourcePath), QStringLiteral(".mobi"),
                                              m_outputPath);
    if (reason.isEmpty())
        return true;
    m_failure = Failed(FailureKind::OutputNotWritable, {reason});
    return false;
}
