#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Sets up (packages, build) and starts the Folvara window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/bin/folvara "$@"
