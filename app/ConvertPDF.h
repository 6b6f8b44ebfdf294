// SPDX-License-Identifier: AGPL-3.0-or-later
// The conversion controller: takes the window's job list, converts its Ready
// entries on a worker thread, several at once ("Files at once", or the run
// options' FilesAtOnce; a file of very many pages or large pictures waits
// until it can run alone), and tells the window about
// every file through the WM_CONVERT_* messages (ConvertMessages.h), delivered
// as the signals below on the thread that made the controller.
//
// Threads: make, use and destroy a CConvertPDF on one thread that runs a Qt
// event loop (the UI thread); the signals are emitted there. The engine's
// host interface is implemented inside, on the worker thread; no engine type
// reaches the users of this header. Nothing here throws.
//
// Files converted at the same time send their ConvertStart, ConvertRange and
// ConvertProgress side by side; everything from ConvertMessages on comes
// file after file in list order, and books are named in that order too.
// Per file, in this order: ConvertStart (sent), ConvertRange (posted),
// ConvertProgress for pages 1..N (posted), ConvertMessages (sent; only when
// MuPDF said something about the file), then exactly one of
//   ConvertDone(index, path)         the MOBI file (or, in OEBPS-only mode,
//                                    the package folder) was produced;
//   ConvertResult(index, failure)    nothing was produced: failure.outcome is
//                                    Failed (failure.reason says why) or
//                                    Stopped (the run was stopped during this
//                                    file, which goes back to Ready).
// Sent and posted messages share one queue, so they arrive in the order
// issued. A book made from a document that was not read whole (a truncated
// file, pages that cannot be loaded, pictures too large to decode) gets
// ConvertDamaged(index, note) right before its ConvertDone: note is one line,
// "converted with damage: pages 203–400 could not be read". Entries that are
// not Ready get no signal; every index is the entry's
// position in the list given to Start. RunFinished follows the last file,
// also after Stop, and IsRunning is false by then; it is emitted even with no
// notify window.
#pragma once

#include "app/ConvertFailure.h"
#include "app/ConvertItem.h"
#include "app/ConvertRunOptions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class CConvertWorker;
struct ConversionOptions;
struct ConversionStatus;

class CConvertPDF : public QObject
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

    // Asks the user for the password of a file (attempt counts from 1 and
    // grows after a wrong one); nothing means the user gave none. Called on
    // this controller's thread while the worker waits. Without a provider
    // (and without a password in the run options or the entry) a file that
    // needs a password ends its turn at once with "needs a password", so
    // that it holds up no other file; an entry's own password is tried once
    // and fails as "wrong password".
    using PasswordProvider = std::function<std::optional<QString>(const QString& sourcePath, int attempt)>;
    void SetPasswordProvider(PasswordProvider provider);

    // Starts a run over a copy of list. False, changing nothing, while a run
    // is in progress.
    bool Start(const ConvertItemList& list);
    // Asks the run to end: every engine stops between pages, every running
    // builder is ended, the files being converted are reported with E_ABORT,
    // and no further file starts. Returns at once; RunFinished follows.
    void Stop();
    bool IsRunning() const;

  signals:
    void ConvertStart(int index);                                               // WM_CONVERT_START
    void ConvertRange(int index, int pageCount);                                // WM_CONVERT_RANGE
    void ConvertProgress(int index, int pagesDone);                             // WM_CONVERT_PROGRESS
    void ConvertDone(int index, const QString& outputPath);                     // WM_CONVERT_DONE
    void ConvertResult(int index, const folvara::app::ConvertFailure& failure); // WM_CONVERT_RESULT
    void ConvertDamaged(int index, const QString& note);
    // MuPDF's own warnings and errors about the file, oldest first, each one
    // line beginning "warning: " or "error: ".
    void ConvertMessages(int index, const QStringList& messages);
    void RunFinished();

  private:
    // The engine's host interface over the members below; defined inside.
    class EngineHost;
    // What the files of one run share: their turns to finish, and the gate
    // that lets a heavy file run alone; defined inside.
    struct RunTurns;

    void RunJobs(const ConvertItemList& jobs);
    void OnWorkerFinished();
    // Runs emitter on this object's thread and waits until it has run, or
    // until the controller is being destroyed.
    void Send(std::function<void()> emitter);
    // Runs emitter on this object's thread later; does not wait.
    void Post(std::function<void()> emitter);

    // One file being converted: what its engine run and its end need.
    struct FileRun;
    // Converts the Ready entry at list position index; the file's end waits
    // for its turn (ordinal) among the files of the run.
    void ConvertFile(const ConvertItem& item, std::int32_t index, std::size_t ordinal, RunTurns& turns);

    // The engine's host operations, on the file's conversion thread.
    // 1 when the folder is ready, 0 when the file cannot be written.
    std::int32_t GetOutputFolder(FileRun& run, std::string& folder);
    void GetOptions(FileRun& run, ConversionOptions& options);
    void BeginFile(FileRun& run);
    void ReportProgress(const FileRun& run, std::int32_t pagesDone);
    void ReportPageCount(FileRun& run, std::int32_t pageCount, RunTurns& turns);
    // What the file's end does once its turn has come, from the status the
    // engine gave.
    std::function<void()> EndFile(FileRun& run, const std::string& sourcePath, const ConversionStatus& status);
    bool GetPassword(const FileRun& run, int attempt, std::string& password);

    QPointer<QObject> m_notifyWindow;
    ConvertRunOptions m_runOptions;
    bool m_running = false; // from Start until RunFinished; this thread only
    PasswordProvider m_passwordProvider;
    std::mutex m_passwordMutex; // one password question at a time
    std::atomic<bool> m_stopRequested = false;
    std::atomic<bool> m_closing = false;
    std::unique_ptr<CConvertWorker> m_worker;
};
