// SPDX-License-Identifier: AGPL-3.0-or-later
// One entry of the job list that the file list keeps and the conversion
// worker copies at the start of a run.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

enum class ConvertItemState : std::int32_t {
    Ready = 0,      // not converted yet; only entries in this state are converted
    Converting = 1, // the window received WM_CONVERT_START for it
    Succeeded = 2,  // the window received WM_CONVERT_DONE; OutputPath holds the result
    Failed = 3,     // the window received WM_CONVERT_RESULT with a failure
};

// A plain value: copying shares the strings' buffers (QString is implicitly
// shared with atomic counts), so the worker's copy costs little and never
// changes the window's list.
struct ConvertItem {
    QString SourcePath; // full path of the PDF, XPS or CBZ file
    ConvertItemState State = ConvertItemState::Ready;
    QString OutputPath; // the produced MOBI file; empty until then
    // The path's own bytes when they are no text in the system's encoding (a
    // Latin-1 name on a UTF-8 system), which SourcePath cannot hold; empty
    // otherwise.
    QByteArray NativePath;
    // The password the user gave for this file since its last turn; tried
    // once, then forgotten with the turn's outcome. Empty when none was given.
    QString Password;
};

using ConvertItemList = QList<ConvertItem>;
