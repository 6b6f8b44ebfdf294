// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ConvertFailure.h"

#include <QStringView>

namespace folvara::app
{
namespace
{

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

ConvertFailure Failure(const char* reason, const QString& detail = {})
{
    return ConvertFailure{Outcome::Failed, Text(reason), detail};
}

} // namespace

QString ConvertFailure::FullText() const
{
    if (detail.isEmpty() || detail == reason)
        return reason;
    return reason + u'\n' + detail;
}

ConvertFailure EngineFailure(const std::string& engineReason)
{
    const QString said = QString::fromStdString(engineReason);
    if (said == u"stopped")
        return ConvertFailure{Outcome::Stopped, said, {}};
    if (said.isEmpty())
        return Failure(QT_TRANSLATE_NOOP("Reasons", "conversion failed"));
    // "cannot open" is what MuPDF leaves of a file it recognised but could
    // not read; a page that cannot be loaded or run is damage as well.
    if (said == u"cannot open" || said.startsWith(u"cannot load page") || said.startsWith(u"cannot convert page"))
        return Failure(kDamaged, said);
    // The engine's own plain reasons (no pages, a password, only pictures,
    // not a document) are shown as they are.
    return ConvertFailure{Outcome::Failed, said, {}};
}

ConvertFailure BuilderFailure(const QString& builderReason)
{
    if (builderReason == u"stopped")
        return ConvertFailure{Outcome::Stopped, builderReason, {}};
    // The builder's complaint about an empty package means that the engine
    // wrote no page at all.
    if (builderReason.contains(u"the spine lists no documents"))
        return Failure(kNoPages, builderReason);
    constexpr QStringView kMoveFailed = u"cannot move the result: ";
    if (builderReason.startsWith(kMoveFailed))
        return ConvertFailure{Outcome::Failed,
                              Text(kOutputNotWritable) + QStringLiteral(": ") + builderReason.mid(kMoveFailed.size()),
                              {}};
    if (builderReason.startsWith(u"Error:"))
        return Failure(QT_TRANSLATE_NOOP("Reasons", "the MOBI builder could not make the book"), builderReason);
    return ConvertFailure{Outcome::Failed, builderReason, {}};
}

} // namespace folvara::app
