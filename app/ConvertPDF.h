// The conversion controller: takes the window's job list, converts its Ready
// entries one after another on a worker thread, and tells the window about
// every file through the WM_CONVERT_* messages (ConvertMessages.h), delivered
// as the signals below on the thread that made the controller.
//
// Threads: make, use and destroy a CConvertPDF on one thread that runs a Qt
// event loop (the UI thread); the signals are emitted there. The
// IParseWrapperCallback operations are the worker's and are called only by
// the per-file step. Nothing here throws.
//
// Per file, in this order: ConvertStart (sent), ConvertRange (posted),
// ConvertProgress for pages 1..N (posted), then exactly one of
//   ConvertDone(index, path)            the MOBI file (or, in OEBPS-only mode,
//                                       the package folder) was produced;
//   ConvertResult(index, E_FAIL, why)   nothing was produced; why is one line;
//   ConvertResult(index, E_ABORT, why)  the run was stopped during this file,
//                                       which goes back to Ready.
// Sent and posted messages share one queue, so they arrive in the order
// issued. Entries that are not Ready get no signal; every index is the entry's
// position in the list given to Start. RunFinished follows the last file,
// also after Stop, and IsRunning is false by then; it is emitted even with no
// notify window.
#pragma once

#include "app/ConvertItem.h"
#include "app/ConvertRunOptions.h"
#include "engine/PDFParser.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class CConvertWorker;

class CConvertPDF : public QObject, public IParseWrapperCallback
{
    Q_OBJECT

  public:
    explicit CConvertPDF(QObject* parent = nullptr);
    // Stops a run in progress and waits for the worker before anything it
    // uses goes away.
    ~CConvertPDF() override;

    // The object whose lifetime bounds the messages: while it is null or gone
    // nothing is delivered (the worker does not wait either). Call it before
    // Start; it must live on this controller's thread.
    void SetNotifyWindow(QObject* window);

    // Overrides of the stored settings for the next runs (the command line's
    // switches). Refused (false) while a run is in progress.
    bool SetRunOptions(const ConvertRunOptions& options);

    // Starts a run over a copy of list. False, changing nothing, while a run
    // is in progress.
    bool Start(const ConvertItemList& list);
    // Asks the run to end: the engine stops between pages, a running builder
    // is ended, the file being converted is reported with E_ABORT, and no
    // further file starts. Returns at once; RunFinished follows.
    void Stop();
    bool IsRunning() const;

    // IParseWrapperCallback, called on the worker thread.
    std::int32_t GetOutputFolder(std::string& folder) override;
    void GetOptions(ConversionOptions& options) override;
    std::int32_t BeginFile(std::int32_t index) override;
    std::int32_t ReportProgress(std::int32_t pagesDone) override;
    std::int32_t ReportPageCount(std::int32_t pageCount) override;
    void EndFile(const std::string& sourcePath, std::int32_t index, std::int32_t proceed,
                 const ConversionStatus& status) override;
    bool IsStopRequested() override;

  signals:
    void ConvertStart(int index);                                              // WM_CONVERT_START
    void ConvertRange(int index, int pageCount);                               // WM_CONVERT_RANGE
    void ConvertProgress(int index, int pagesDone);                            // WM_CONVERT_PROGRESS
    void ConvertDone(int index, const QString& outputPath);                    // WM_CONVERT_DONE
    void ConvertResult(int index, std::int32_t status, const QString& reason); // WM_CONVERT_RESULT
    void RunFinished();

  private:
    friend class CConvertWorker;
    void RunJobs(const ConvertItemList& jobs);
    void OnWorkerFinished();
    // Runs emitter on this object's thread and waits until it has run, or
    // until the controller is being destroyed.
    void Send(std::function<void()> emitter);
    // Runs emitter on this object's thread later; does not wait.
    void Post(std::function<void()> emitter);

    QPointer<QObject> m_notifyWindow;
    ConvertRunOptions m_runOptions;
    bool m_running = false; // from Start until RunFinished; this thread only
    std::int32_t m_currentIndex = 0;
    QString m_currentSource;
    QString m_currentOebpsFolder;
    QString m_outputFailure; // why the current file cannot be written; worker thread only
    int m_currentFormat = OutputFormatMobi; // of the file being converted (GetOptions)
    std::atomic<bool> m_stopRequested = false;
    std::atomic<bool> m_closing = false;
    std::unique_ptr<CConvertWorker> m_worker;
};
