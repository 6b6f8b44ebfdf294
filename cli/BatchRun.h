// SPDX-License-Identifier: AGPL-3.0-or-later
// One folvara-cli batch: hands the files to the conversion controller, turns
// its messages into printed progress and results, and quits the event loop
// when the run has finished. Lives on the main thread.
#pragma once

#include "app/ConvertPDF.h"
#include "cli/CommandLine.h"
#include "cli/ProgressPrinter.h"

#include <QObject>

#include <cstdio>

class CBatchRun : public QObject
{
    Q_OBJECT

  public:
    // progress, onTerminal: where progress goes (CProgressPrinter).
    CBatchRun(const BatchRequest& request, std::FILE* progress, bool onTerminal);

    // Starts the run; RunFinished then quits QCoreApplication. Without -o,
    // a stored output folder that is not there (a reader not plugged in)
    // fails the whole run before its first file, with exit status 1: the
    // books never go elsewhere without a word.
    void Start();
    // Ends the run early (Ctrl+C): the current file is given up.
    void Stop();
    // 0 when every file was converted, 1 otherwise.
    int ExitStatus() const;

  private:
    void OnStart(int index);
    void OnDone(int index, const QString& outputPath);
    void OnResult(int index, const folvara::app::ConvertFailure& failure);
    void OnRunFinished();
    // With -v, MuPDF's messages about the file just reported.
    void PrintMessages(int index);

    BatchRequest m_request;
    CProgressPrinter m_printer;
    CConvertPDF m_controller;
    int m_current = -1;
    int m_succeeded = 0;
    int m_failed = 0;
    int m_damaged = 0;
    bool m_stopped = false;
    QStringList m_messages; // MuPDF's, for the current file; printed after its result
};
