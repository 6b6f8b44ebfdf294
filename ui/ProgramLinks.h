// Where Help and Homepage lead. Never throws.
#pragma once

#include <QString>

// The maker's home page, set at build time (FOLVARA_HOMEPAGE_URL).
QString HomepageAddress();
// The user guide shipped with the program: "share/folvara/UserGuide.html"
// beside the program's "bin" folder, in the build tree as once installed.
QString UserGuidePath();
