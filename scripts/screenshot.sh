#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Takes docs/screenshot.png: the real window halfway through a real batch,
# drawn on Qt's offscreen platform (no display needed). Builds first
# (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/tests/folvara_screenshot docs/screenshot.png
