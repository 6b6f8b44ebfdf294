// SPDX-License-Identifier: AGPL-3.0-or-later
// folvara-cli: converts documents into MOBI files through the same
// conversion jobs as the window program.
#include "app/BuilderToolFile.h"
#include "app/EmbeddedTool.h"
#include "app/Translations.h"
#include "cli/BatchRun.h"
#include "cli/CommandLine.h"
#include "cli/NativePaths.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace
{

constexpr int kUsageErrorStatus = 2;

std::atomic<bool> g_interrupted = false;

void OnInterrupt(int)
{
    g_interrupted = true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("folvara-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FOLVARA_VERSION));
    folvara::app::InstallTranslations(application);

    const CommandLineOutcome command = InterpretCommandLine(QCoreApplication::arguments());
    switch (command.kind) {
    case CommandLineOutcome::Kind::Help:
    case CommandLineOutcome::Kind::Version:
        std::fputs(qPrintable(command.text), stdout);
        return 0;
    case CommandLineOutcome::Kind::UsageError:
        std::fputs(qPrintable(UsageErrorText(command.text)), stderr);
        return kUsageErrorStatus;
    case CommandLineOutcome::Kind::Run:
        break;
    }
    BatchRequest request = command.request;
    AttachNativePaths(request, QList<QByteArray>(argv + 1, argv + argc));
    // The builder tool is written out only when MOBI files are to be built.
    std::optional<CBuilderToolFile> tool;
    if (!request.runOptions.OebpsOnly)
        tool.emplace(EmbeddedToolImage());

    // Progress shares standard output only with a person at a terminal;
    // otherwise it goes to standard error, away from the produced paths.
    const bool outputIsTerminal = isatty(STDOUT_FILENO) != 0;
    std::FILE* progress = outputIsTerminal ? stdout : stderr;
    CBatchRun run(request, progress, isatty(::fileno(progress)) != 0);

    // Ctrl+C ends the run cleanly, so the work folder does not stay behind.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    QTimer interruptWatch;
    QObject::connect(&interruptWatch, &QTimer::timeout, [&run] {
        if (g_interrupted)
            run.Stop();
    });
    interruptWatch.start(100);

    QTimer::singleShot(0, &run, &CBatchRun::Start);
    return QCoreApplication::exec();
}
