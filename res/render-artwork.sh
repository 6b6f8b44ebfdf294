#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Renders the SVG sources of the artwork into the PNG files the build uses.
# The PNGs are committed, so building needs no converter; run this after
# changing an SVG. Installs rsvg-convert (librsvg2-bin) when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rsvg-convert >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends librsvg2-bin
fi

render() { # render SOURCE TARGET WIDTH HEIGHT
  rsvg-convert --width "$3" --height "$4" --output "$2" "$1"
  echo "$2"
}

# The seven toolbar pictures, 64 x 64, installed as the "Skin" folder.
for svg in skin/*.svg; do
  name=$(basename "$svg" .svg)
  render "$svg" "skin/$name.png" 64 64
done

# The program icon and the about box banner (the rows use their SVGs).
render res/svg/folvara.svg res/folvara.png 256 256
render res/svg/folvara.svg res/folvara-48.png 48 48
render res/svg/banner.svg res/banner.png 474 80
