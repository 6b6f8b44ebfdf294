// SPDX-License-Identifier: AGPL-3.0-or-later
// Where Help and Homepage lead. Never throws.
#pragma once

#include <QString>

// The maker's home page, set at build time (FOLVARA_HOMEPAGE_URL).
QString HomepageAddress();
// Where the program's source can be had, set at build time (FOLVARA_SOURCE_URL).
QString SourceCodeAddress();
// The user guide shipped with the program: "share/folvara/UserGuide.html"
// beside the program's "bin" folder, in the build tree as once installed.
QString UserGuidePath();
