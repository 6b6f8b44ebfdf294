#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Builds Folvara in Release mode into build-release/ and makes the Debian
# package build/folvara_VERSION_ARCH.deb from it with CPack. Installs the
# Debian packages the build needs first (only those missing). Extra arguments
# go to CMake.
#
# Install it with: sudo apt-get install ./build/folvara_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh

# Debian's build flags with every hardening feature (fortified functions,
# stack protector, full RELRO, bind-now). Debug information is left out: the
# package carries stripped programs.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS

# Warnings stay warnings here: at -O3 GCC 12 reports false -Wrestrict and
# -Warray-bounds warnings inside libstdc++'s string code. The test build
# (scripts/test.sh) keeps -Werror.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLVARA_WERROR=OFF "$@"
cmake --build build-release --parallel "$(nproc)" --target folvara_installed
rm -rf build-release/package
cpack -G DEB --config build-release/CPackConfig.cmake -B build-release/package
mkdir -p build
deb=$(find build-release/package -maxdepth 1 -name 'folvara_*.deb' -print -quit)
cp "$deb" build/
echo "Package: build/$(basename "$deb")"
