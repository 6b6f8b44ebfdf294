// SPDX-License-Identifier: AGPL-3.0-or-later
// How a file that produced nothing ended, in the one shape every face shows:
// the file list's row and folvara-cli's failure line. The engine's and the
// builder's own words are turned into reasons a user can act on here, so
// that no status code or builder jargon reaches the faces.
//
// Plain values; any thread. Nothing here throws.
#pragma once

#include <QMetaType>
#include <QString>

#include <string>

namespace folvara::app
{

enum class Outcome {
    Failed,  // nothing was produced; reason says why
    Stopped, // the run was stopped during the file, which waits again
};

struct ConvertFailure {
    Outcome outcome = Outcome::Failed;
    QString reason; // one line in plain words, e.g. "needs a password"
    QString detail; // what the engine or the builder said, when it adds to reason; may be empty

    // reason, then detail on a line of its own: the row's tooltip.
    QString FullText() const;
};

// The reasons the faces show for the common failures (in the user's
// language through TranslatedReason, app/Translations.h).
inline constexpr char kNoPages[] = QT_TRANSLATE_NOOP("Reasons", "the document has no pages");
inline constexpr char kDamaged[] = QT_TRANSLATE_NOOP("Reasons", "damaged: its pages cannot be read");
inline constexpr char kNeedsPassword[] = QT_TRANSLATE_NOOP("Reasons", "needs a password");
inline constexpr char kOnlyPictures[] =
    QT_TRANSLATE_NOOP("Reasons", "nothing left to convert: the document holds only pictures and 'Ignore images' is on");
inline constexpr char kOutputNotWritable[] = QT_TRANSLATE_NOOP("Reasons", "the output folder cannot be written");
inline constexpr char kNotADocument[] = QT_TRANSLATE_NOOP("Reasons", "not a PDF, XPS or CBZ document");
// The note of a book made from a document that could not be read whole.
inline constexpr char kConvertedWithDamage[] = QT_TRANSLATE_NOOP("Reasons", "converted with damage");

// The failure for the engine's one-line reason ("cannot open", "cannot load
// page 3", "needs a password", "stopped" ...). Reasons it does not know are
// kept as they are.
ConvertFailure EngineFailure(const std::string& engineReason);

// The failure for the builder step's reason: the builder's first "Error:"
// line, or what the run of the builder or the move of its result reported.
ConvertFailure BuilderFailure(const QString& builderReason);

} // namespace folvara::app
