#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Sets up (packages, build) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
# Every C++ file follows the project's .clang-format.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
# Every source file states its licence.
missing=$(git ls-files | grep -E '(\.(cpp|h|py|sh|cmake)|CMakeLists\.txt)$' |
  xargs grep -L 'SPDX-License-Identifier: AGPL-3.0-or-later' || true)
if [ -n "$missing" ]; then
  echo "Source files without the SPDX licence line:" >&2
  echo "$missing" >&2
  exit 1
fi
# No include cycle between folders; MuPDF only in the engine; the window apart from the engine.
python3 scripts/check-include-cycles.py
scripts/setup.sh -DFOLVARA_WERROR=ON
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j "$(nproc)"
