// SPDX-License-Identifier: AGPL-3.0-or-later
// The version and copyright years shown in the about dialog. Never throws.
#pragma once

#include <QString>

// The product version, e.g. "2.1.0"; "1.0.0.0" when the build gave none.
QString GetProductVersion();
// "2012", or "2012-YYYY" when this version was released after 2012.
QString GetYearRange();

// The runs of decimal digits in text joined by "." ("2, 1" gives "2.1"); an
// empty text when there are none.
QString VersionFromText(const QString& text);
// The year range for a release day written as "YYYY-MM-DD".
QString YearRangeFromReleaseDate(const QString& releaseDate);
