#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# The whole test suite once more in a second build (build-asan/) with
# AddressSanitizer and UndefinedBehaviorSanitizer. Fails on any failed test
# and on any sanitizer report, also one from a child process (folvara-cli,
# mobibuild) whose exit a test may have taken for an expected failure.
# Run after scripts/test.sh, which installs the packages.
set -euo pipefail
cd "$(dirname "$0")/.."

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLVARA_WERROR=ON -DFOLVARA_SANITIZE=ON \
  "${launcher[@]}"
cmake --build build-asan --parallel "$(nproc)"

reports="$PWD/build-asan/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Every report goes to a file of its own (NAME.PID) and the program aborts,
# so a report in a child process fails the run even when its parent coped.
# Leak detection is off: this run is for memory errors and undefined
# behaviour. Qt's plugin and font caches and fontconfig keep memory for the
# life of the process, so leak reports from the window tests would first
# need a suppression list of those libraries.
export ASAN_OPTIONS="log_path=$reports/asan:abort_on_error=1:detect_leaks=0:strict_init_order=1:check_initialization_order=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:abort_on_error=1:halt_on_error=1:print_stacktrace=1"

status=0
# The package test builds a .deb, which says nothing about memory errors.
(cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 1800 -j "$(nproc)" -LE package) ||
  status=1
if [ -n "$(ls -A "$reports")" ]; then
  echo "Sanitizer reports:"
  for report in "$reports"/*; do
    echo "== $report"
    cat "$report"
  done
  status=1
fi
exit $status
