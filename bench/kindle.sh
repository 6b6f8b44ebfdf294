#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Kindle-ready books: converts Debian's documentation PDFs and a few
# generated documents (a comic, a photo page, a page in light colours) into
# both formats and prints per book: cover present, title, language, author,
# table of contents entries (nav.xhtml beside toc.ncx), page progression,
# links kept against MuPDF's link count, the largest picture against its
# source, the book's size, epubcheck's errors and warnings, and the time of
# the EPUB path beside the MOBI path. The generated documents add a
# screenshot printed at half its size, a Persian-tagged book, one whose
# title and author are in its XMP metadata alone, and pages of Chinese,
# Japanese, Russian, Greek and German text that no /Lang names.
#
#   bench/kindle.sh [BUILD_DIR] [MAX_DEBIAN_PDFS]     (defaults: build 8)
#
# Needs mupdf-tools (mutool), libmobi-tools (mobitool) and epubcheck; installs
# epubcheck with apt-get when it is missing. Uses a throw-away HOME.
set -euo pipefail
build=${1:-build}
maxDocs=${2:-8}
cli=$(realpath "$build")/bin/folvara-cli
[[ -x $cli ]] || { echo "no $cli: build first" >&2; exit 2; }
if [[ ! -f /usr/share/java/epubcheck.jar ]]; then
  apt-get install -y -qq --no-install-recommends epubcheck >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
exec python3 "$(dirname "$0")/kindle.py" "$cli" "$work" "$maxDocs"
