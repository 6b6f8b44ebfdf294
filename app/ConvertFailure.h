// SPDX-License-Identifier: AGPL-3.0-or-later
// How a file that produced nothing ended, in the one shape every face shows:
// the file list's row and folvara-cli's failure line. A failure is a kind
// (model/FailureKind.h) with its variable parts; the words a user reads are
// made from it here, in the user's language, so that no status code or
// builder jargon reaches the faces and no face compares texts.
//
// Plain values; any thread. Nothing here throws.
#pragma once

#include "model/FailureKind.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace folvara::app
{

using folvara::model::FailureKind;

enum class Outcome {
    Failed,  // nothing was produced; Reason() says why
    Stopped, // the run was stopped during the file, which waits again
};

struct ConvertFailure {
    Outcome outcome = Outcome::Failed;
    FailureKind kind = FailureKind::ConversionFailed;
    // The kind's variable parts, %1, %2 ... of its texts: a page number, a
    // path, the system's error.
    QStringList arguments;
    // What a tool said in its own words (the builder's "Error:" line), when
    // it adds to the reason; may be empty.
    QString toolDetail;

    // One line in plain words, e.g. "needs a password".
    QString Reason() const;
    // What adds to the reason: the engine's words for a damaged document
    // ("cannot load page 3"), or the tool's own; may be empty.
    QString Detail() const;
    // The reason, then the detail on a line of its own: the row's tooltip.
    QString FullText() const;
};

// The failure of the given kind, with its variable parts.
ConvertFailure Failed(FailureKind kind, QStringList arguments = {});
ConvertFailure Stopped();

// The failure for how the engine ended a file: its kind and the variable
// part it reported.
ConvertFailure EngineFailure(FailureKind kind, const std::string& detail);

// The builder's failure for its first "Error:" line: an empty package means
// that the engine wrote no page at all.
ConvertFailure BuilderError(const QString& errorLine);

// The note of a book made from a document that could not be read whole.
inline constexpr char kConvertedWithDamage[] = QT_TRANSLATE_NOOP("Reasons", "converted with damage");

// The pages (from 1, ascending) that could not be read, in ranges, in the
// user's language: "pages 3, 203–400 could not be read"; empty when there
// are none.
QString UnreadablePagesNote(const std::vector<std::int32_t>& pages);

} // namespace folvara::app
