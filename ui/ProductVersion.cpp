// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/ProductVersion.h"

#include "res/BuildInfo.h"

namespace
{

// Turns the build's version text and release date into what the user reads. The two functions
// without parameters feed the build's values to the two that parse, which work on any text.
constexpr int kFirstYear = 2012;

} // namespace

QString VersionFromText(const QString& text)
{
    QString result;
    for (qsizetype i = 0; i < text.size();) {
        if (!text[i].isDigit()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && text[i].isDigit())
            ++i;
        if (!result.isEmpty())
            result += u'.';
        // Everything between two runs of digits becomes one dot, so "v3.0-rc2" gives "3.0.2".
        result += text.mid(start, i - start);
    }
    return result;
}

QString GetProductVersion()
{
    const QString stated = QStringLiteral(FOLVARA_PRODUCT_VERSION);
    return stated.isEmpty() ? QStringLiteral("1.0.0.0") : VersionFromText(stated);
}

QString YearRangeFromReleaseDate(const QString& releaseDate)
{
    const QString first = QString::number(kFirstYear);
    bool isNumber = false;
    // Only the part before the first "-" counts: "2024-05-01" gives 2024 and so "2012-2024". Text
    // that is no number, or a year up to 2012, gives "2012" alone.
    const int releaseYear = releaseDate.section(u'-', 0, 0).toInt(&isNumber);
    if (!isNumber || releaseYear <= kFirstYear)
        return first;
    return first + u'-' + QString::number(releaseYear);
}

QString GetYearRange()
{
    return YearRangeFromReleaseDate(QStringLiteral(FOLVARA_RELEASE_DATE));
}
