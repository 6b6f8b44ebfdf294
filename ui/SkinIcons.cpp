// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/SkinIcons.h"

#include <QDir>
#include <QFileInfo>

namespace folvara::ui
{

// Picks pictures by name or by kind of document. Toolbar pictures come from files in the skin
// folder, row icons from the program's built-in resources.
QIcon SkinIcon(const QString& skinFolder, const QString& name)
{
    const QDir skin(skinFolder);
    for (const char* extension : {".svg", ".png"}) {
        const QString path = skin.filePath(name + QLatin1String(extension));
        // Checked first because an icon made from a missing path need not be null.
        if (QFileInfo(path).isFile())
            return QIcon(path);
    }
    return {};
}

DocumentKind KindOfDocument(const QString& path)
{
    // Only the part after the last dot counts, so "a.pdf.cbz" is a CBZ; the file itself is not
    // read.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(u"xps", Qt::CaseInsensitive) == 0 || suffix.compare(u"oxps", Qt::CaseInsensitive) == 0)
        return DocumentKind::Xps;
    if (suffix.compare(u"cbz", Qt::CaseInsensitive) == 0)
        return DocumentKind::Cbz;
    return DocumentKind::Pdf;
}

QIcon RowIcon(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Xps:
        return QIcon(QStringLiteral(":/res/svg/xps_row.svg"));
    case DocumentKind::Cbz:
        return QIcon(QStringLiteral(":/res/svg/cbz_row.svg"));
    // PDF leaves the switch and shares the final return, so every path yields an icon.
    case DocumentKind::Pdf:
        break;
    }
    return QIcon(QStringLiteral(":/res/svg/pdf_row.svg"));
}

} // namespace folvara::ui
