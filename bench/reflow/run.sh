#!/bin/sh
# SPDX-License-Identifier: AGPL-3.0-or-later
# Typesets the ground-truth documents into a temporary folder, converts each
# with folvara-cli in both layouts and prints how close each book comes to
# the known text; then does the same for Debian's documentation PDFs against
# pdftotext.
#
#     bench/reflow/run.sh BUILD_DIR [score.py options, e.g. --no-docs]
set -eu
build=${1:?usage: run.sh BUILD_DIR [--docs N] [--no-docs]}
shift
here=$(cd "$(dirname "$0")" && pwd)
pdfs=$(mktemp -d "${TMPDIR:-/tmp}/folvara-reflow-docs.XXXXXX")
trap 'rm -rf "$pdfs"' EXIT INT TERM
"$here/make-docs.sh" "$pdfs"
python3 "$here/score.py" "$build" "$pdfs" "$@"
