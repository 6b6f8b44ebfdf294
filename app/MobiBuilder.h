// SPDX-License-Identifier: AGPL-3.0-or-later
// One run of the MOBI builder tool over a finished OEBPS package, and the
// move of its result into the output folder.
//
// The tool runs as a child process (program and argument list, no shell) in
// the OEBPS folder: TOOL "content.opf" "-c1" "-o" "tmp.mobi". It must exit
// within a time limit scaled to the package size, else it is ended.
//
// Threads: the conversion worker. Never throws; failures leave their kind
// in Failure().
#pragma once

#include "app/ConvertFailure.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>

class CMobiBuilder
{
  public:
    explicit CMobiBuilder(QString oebpsFolder);

    // Runs the tool (path from GetToolPath, which waits for it to be written)
    // and waits for it. True when the tool exited with status 0 or 1
    // (warnings) and left "tmp.mobi"; false with Failure() otherwise: no
    // tool, it could not start, its first "Error:" line, it crashed or gave
    // no file, it was stopped (stopRequested became true) or timed out.
    bool Run(const std::atomic<bool>* stopRequested = nullptr);

    // Moves "tmp.mobi" to a unique NAME.mobi in outputFolder (made again when
    // it has gone), NAME being the source file's name without extension,
    // never leaving a partial file there (see OutputFile.h). Sets
    // OutputPath() on success; else Failure() is OutputNotWritable (or
    // BuilderNoFile).
    bool MoveResult(const QString& outputFolder, const QString& sourcePath);

    QString OutputPath() const { return m_outputPath; }
    const folvara::app::ConvertFailure& Failure() const { return m_failure; }
    bool WasStopped() const { return m_stopped; }
    // After a successful Run: what the builder left out of the book that the
    // package held (its table of contents, when it could not read it); empty
    // when nothing was.
    QString LeftOut() const { return m_leftOut; }

    // The tool's arguments, exactly as it is called.
    static QStringList Arguments();
    // A generous limit: two minutes, plus one minute per MB of package.
    static std::chrono::milliseconds TimeLimitFor(qint64 packageBytes);
    // Replaces the computed limit (for tests of a hanging tool).
    void SetTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

  private:
    QString m_oebpsFolder;
    QString m_outputPath;
    folvara::app::ConvertFailure m_failure;
    QString m_leftOut;
    bool m_stopped = false;
    std::chrono::milliseconds m_timeLimit{0};
};
