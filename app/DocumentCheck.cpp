// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/DocumentCheck.h"

#include "app/ConvertFailure.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace folvara::app
{
namespace
{

// A PDF's header may follow some junk; MuPDF looks this far for it.
constexpr qint64 kHeaderSearchBytes = 1024;

bool HasDocumentEnding(const QFileInfo& info)
{
    const QString suffix = info.suffix().toLower();
    return suffix == u"pdf" || suffix == u"xps" || suffix == u"oxps" || suffix == u"cbz";
}

// A PDF header, or the start of a ZIP archive (XPS, OpenXPS and CBZ are).
bool StartsLikeADocument(QFile& file)
{
    const QByteArray head = file.read(kHeaderSearchBytes);
    return head.startsWith("PK\x03\x04") || head.contains("%PDF");
}

} // namespace

QString WhyNotConvertible(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Failed(FailureKind::NoSuchFile).Reason();
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return Failed(FailureKind::CannotReadFile,
                      {info.isFile() ? file.errorString() : QString::fromLocal8Bit(std::strerror(EISDIR))})
            .Reason();
    if (HasDocumentEnding(info) || info.suffix().isEmpty() || StartsLikeADocument(file))
        return {};
    return Failed(FailureKind::NotADocument).Reason();
}

} // namespace folvara::app
