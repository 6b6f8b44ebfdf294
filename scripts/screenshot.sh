#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Takes docs/screenshot.png: the window during a real conversion, shown on a
# virtual X display (Xvfb). Builds first (scripts/setup.sh) and installs the
# X tools it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

tools=(xvfb xauth fonts-dejavu-core)
missing=()
for pkg in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

scripts/setup.sh
mkdir -p docs
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
  build/tests/folvara_screenshot docs/screenshot.png
