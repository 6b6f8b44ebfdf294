// SPDX-License-Identifier: AGPL-3.0-or-later
// One folvara-cli batch: hands the files to the conversion controller, turns
// its messages into printed progress and results, and quits the event loop
// when the run has finished. Lives on the main thread.
#pragma once

#include "app/ConvertPDF.h"
#include "cli/CommandLine.h"
#include "cli/ProgressPrinter.h"

#include <QObject>

class CBatchRun : public QObject
{
    Q_OBJECT

  public:
    CBatchRun(const BatchRequest& request, bool interactive);

    // Starts the run; RunFinished then quits QCoreApplication.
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
