// SPDX-License-Identifier: AGPL-3.0-or-later
// Writes the builder tool, carried scrambled inside the program, as the
// executable "t0.tmp" in the "Vantrelle" data folder, on a thread of its own
// started when the object is made; removes it again when the object goes,
// if this object wrote it.
//
// An existing file is used only when its content equals the program's tool;
// otherwise the tool is written under a temporary name with owner-only
// permissions, made executable, and renamed into place, so a half-written or
// foreign file is never run.
//
// One object per process, made at the start of main and destroyed at its
// end; while it lives, the free GetToolPath reaches it. Any thread may call
// GetToolPath. Nothing here throws.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <mutex>
#include <thread>

class CBuilderToolFile
{
  public:
    // scrambledImage is the Encode form of the tool; the object keeps its own
    // copy, because its writer thread reads it after the constructor has
    // returned. An empty image means no tool.
    explicit CBuilderToolFile(QByteArrayView scrambledImage);
    // Waits for the writer thread, then removes the file if this object made it.
    ~CBuilderToolFile();

    CBuilderToolFile(const CBuilderToolFile&) = delete;
    CBuilderToolFile& operator=(const CBuilderToolFile&) = delete;

    // Waits until the tool is written (no time limit), writes it again when
    // another program removed it meanwhile, and gives its path. False when
    // there is no tool.
    bool GetToolPath(QString& path);

    // The file's path: data folder, "Vantrelle", "t0.tmp".
    static QString DefaultToolPath();

  private:
    void WriteTool();
    // True when the file at m_toolPath holds the tool: read whole the first
    // time, afterwards taken as unchanged while its identity (device, inode,
    // mode, size, modification time) is the one seen then.
    bool ToolFileIsCurrent();

    // What identifies the file last seen holding the tool; empty when none was.
    QByteArray m_verifiedIdentity;

    const QByteArray m_image;
    QByteArray m_tool; // the unscrambled tool, once the writer has made it
    QString m_toolPath;
    bool m_created = false;
    std::mutex m_mutex;
    std::thread m_writer;
};

// The path of the process's tool (see CBuilderToolFile::GetToolPath); false
// when no CBuilderToolFile lives.
bool GetToolPath(QString& path);
