// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ConvertFailure.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace folvara::app
{
namespace
{

// Turns failure kinds into the words a user reads. A ConvertFailure carries only its kind,
// arguments and any tool words; the text is made when Reason, Detail or FullText is called, by
// looking up the kind with TextOf and passing its template to Filled, which translates it and puts
// in the arguments. The free functions at the end build these values from engine and builder
// results, and UnreadablePagesNote words its note through Filled too.
constexpr char kContext[] = "Reasons";

// What a user reads for a kind: the reason and, where the kind's variable
// part is better beside it than in it, the detail (null: the tool's own
// words, if any).
struct KindText {
    FailureKind kind;
    const char* reason;
    const char* detail;
};

// Shared by several kinds of damage, which differ in their detail at most.
constexpr char kDamaged[] = QT_TRANSLATE_NOOP("Reasons", "damaged: its pages cannot be read");

// The first row must stay first, because TextOf falls back to it; the order of the others does not
// matter. Texts are only marked for translation here and translated in Filled. A bare "%1" is not
// marked, as it holds nothing but the argument.
constexpr KindText kKindTexts[] = {
    {FailureKind::None, QT_TRANSLATE_NOOP("Reasons", "conversion failed"), nullptr},
    {FailureKind::Stopped, QT_TRANSLATE_NOOP("Reasons", "stopped"), nullptr},
    {FailureKind::NoSuchFile, QT_TRANSLATE_NOOP("Reasons", "no such file"), nullptr},
    {FailureKind::CannotReadFile, QT_TRANSLATE_NOOP("Reasons", "cannot read the file: %1"), nullptr},
    {FailureKind::NotADocument, QT_TRANSLATE_NOOP("Reasons", "not a PDF, XPS or CBZ document"), nullptr},
    // What MuPDF leaves of a file it recognised but could not read; a page
    // that cannot be loaded or run is damage as well.
    {FailureKind::CannotOpen, kDamaged, QT_TRANSLATE_NOOP("Reasons", "cannot open")},
    {FailureKind::NeedsPassword, QT_TRANSLATE_NOOP("Reasons", "needs a password"), nullptr},
    {FailureKind::WrongPassword, QT_TRANSLATE_NOOP("Reasons", "wrong password"), nullptr},
    {FailureKind::NoPages, QT_TRANSLATE_NOOP("Reasons", "the document has no pages"), nullptr},
    {FailureKind::UnreadablePages, kDamaged, nullptr},
    {FailureKind::CannotLoadPage, kDamaged, QT_TRANSLATE_NOOP("Reasons", "cannot load page %1")},
    {FailureKind::CannotConvertPage, kDamaged, QT_TRANSLATE_NOOP("Reasons", "cannot convert page %1")},
    {FailureKind::OnlyPictures,
     QT_TRANSLATE_NOOP("Reasons",
                       "nothing left to convert: the document holds only pictures and 'Ignore images' is on"),
     nullptr},
    {FailureKind::NothingToConvert,
     QT_TRANSLATE_NOOP("Reasons", "nothing to convert: the document holds no text and no pictures"), nullptr},
    {FailureKind::OutOfMemory, QT_TRANSLATE_NOOP("Reasons", "out of memory"), nullptr},
    {FailureKind::NoEngine, QT_TRANSLATE_NOOP("Reasons", "cannot make the conversion engine"), nullptr},
    {FailureKind::NoPageWriter, QT_TRANSLATE_NOOP("Reasons", "no writer for the pages"), nullptr},
    // The writer's and the packer's words name the path and the system's
    // error themselves.
    {FailureKind::WriteFailed, "%1", nullptr},
    {FailureKind::Unexpected, "%1", nullptr},
    {FailureKind::ConversionFailed, QT_TRANSLATE_NOOP("Reasons", "conversion failed"), nullptr},
    {FailureKind::EngineNotAvailable, QT_TRANSLATE_NOOP("Reasons", "the conversion engine is not available"), nullptr},
    {FailureKind::OutputNotWritable, QT_TRANSLATE_NOOP("Reasons", "the output folder cannot be written: %1"), nullptr},
    {FailureKind::BookNotPacked, "%1", nullptr},
    {FailureKind::BuilderNotAvailable, QT_TRANSLATE_NOOP("Reasons", "the MOBI builder is not available"), nullptr},
    {FailureKind::BuilderCannotStart, QT_TRANSLATE_NOOP("Reasons", "cannot start the MOBI builder: %1"), nullptr},
    {FailureKind::BuilderTimedOut, QT_TRANSLATE_NOOP("Reasons", "builder timed out"), nullptr},
    {FailureKind::BuilderError, QT_TRANSLATE_NOOP("Reasons", "the MOBI builder could not make the book"), nullptr},
    {FailureKind::BuilderCrashed, QT_TRANSLATE_NOOP("Reasons", "the MOBI builder crashed"), nullptr},
    {FailureKind::BuilderNoFile, QT_TRANSLATE_NOOP("Reasons", "the MOBI builder produced no file"), nullptr},
    {FailureKind::BuilderExitStatus, QT_TRANSLATE_NOOP("Reasons", "the MOBI builder produced no file (exit status %1)"),
     nullptr},
};

const KindText& TextOf(FailureKind kind)
{
    const auto found = std::find_if(std::begin(kKindTexts), std::end(kKindTexts),
                                    [kind](const KindText& t) { return t.kind == kind; });
    // A kind without a row reads as "conversion failed" instead of running past the table. The
    // reference stays valid because the table is static.
    return found != std::end(kKindTexts) ? *found : kKindTexts[0];
}

// The text in the user's language with %1, %2 ... replaced by the
// arguments in one pass, so that an argument holding "%2" stays as it is.
QString Filled(const char* text, const QStringList& arguments)
{
    // Translated before the arguments go in, so the lookup sees the fixed template and a
    // translation may move the placeholders. Without a translation the source text comes back.
    const QString translated = QCoreApplication::translate(kContext, text);
    QString out;
    out.reserve(translated.size());
    for (qsizetype i = 0; i < translated.size(); ++i) {
        const QChar c = translated.at(i);
        // The length test comes before the look at the next character, so a percent sign at the
        // very end is copied as it is.
        if (c == u'%' && i + 1 < translated.size() && translated.at(i + 1).isDigit()) {
            // One digit only: "%12" is argument 1 followed by a 2.
            const qsizetype number = translated.at(i + 1).digitValue();
            // A number without an argument, such as %0, or %2 when only one was given, stays in
            // the text. With the argument "3", "cannot load page %1" becomes "cannot load page 3".
            if (number >= 1 && number <= arguments.size()) {
                out += arguments.at(number - 1);
                // Steps onto the digit; the loop's own increment then passes it.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QString ConvertFailure::Reason() const
{
    return Filled(TextOf(kind).reason, arguments);
}

QString ConvertFailure::Detail() const
{
    const char* detail = TextOf(kind).detail;
    // The row's own detail wins, so toolDetail shows only for kinds whose row has none.
    return detail ? Filled(detail, arguments) : toolDetail;
}

QString ConvertFailure::FullText() const
{
    const QString reason = Reason(), detail = Detail();
    // A detail that merely repeats the reason is dropped, so the same line does not appear twice.
    if (detail.isEmpty() || detail == reason)
        return reason;
    return reason + u'\n' + detail;
}

ConvertFailure Failed(FailureKind kind, QStringList arguments)
{
    return ConvertFailure{Outcome::Failed, kind, std::move(arguments), {}};
}

ConvertFailure Stopped()
{
    return ConvertFailure{Outcome::Stopped, FailureKind::Stopped, {}, {}};
}

ConvertFailure EngineFailure(FailureKind kind, const std::string& detail)
{
    // Sent through Stopped because Failed would set the outcome to Outcome::Failed, and the file
    // would count as failed instead of waiting again.
    if (kind == FailureKind::Stopped)
        return Stopped();
    // The caller already knows the file failed, so a missing kind becomes the general failure.
    if (kind == FailureKind::None)
        return Failed(FailureKind::ConversionFailed);
    QStringList arguments;
    if (!detail.empty())
        arguments << QString::fromStdString(detail);
    return Failed(kind, arguments);
}

QString UnreadablePagesNote(const std::vector<std::int32_t>& pages)
{
    if (pages.empty())
        return {};
    QStringList ranges;
    // Has no increment, because each round jumps past the run it has just written. For pages 3, 7,
    // 8, 9 the first round gives "3", the second grows last from 1 to 3 and gives "7–9", and the
    // note names "3, 7–9".
    for (std::size_t first = 0; first < pages.size();) {
        std::size_t last = first;
        // Relies on ascending pages: only a page exactly one higher extends the run, so a repeated
        // page starts a new one.
        while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1)
            ++last;
        ranges << (last > first ? QStringLiteral("%1\u2013%2").arg(pages[first]).arg(pages[last])
                                : QString::number(pages[first]));
        first = last + 1;
    }
    // Chosen by the number of pages, not of ranges: "7–9" is one range but needs the plural. The
    // joined ranges go in as a single argument.
    return Filled(pages.size() == 1 ? QT_TRANSLATE_NOOP("Reasons", "page %1 could not be read")
                                    : QT_TRANSLATE_NOOP("Reasons", "pages %1 could not be read"),
                  {ranges.join(QStringLiteral(", "))});
}

ConvertFailure BuilderError(const QString& errorLine)
{
    ConvertFailure failure =
        Failed(errorLine.contains(u"the spine lists no documents") ? FailureKind::NoPages : FailureKind::BuilderError);
    // Neither kind has a detail in the table, so Detail shows this line beneath the plain reason.
    failure.toolDetail = errorLine;
    return failure;
}

} // namespace folvara::app
