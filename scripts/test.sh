#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# programs' own build with the tests without widgets, then the whole program
# once more under AddressSanitizer and UBSan with every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
# ccache where it is installed; without it the build folders, also ones
# configured with it before, compile plainly.
launcher=$(command -v ccache || true)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" >/dev/null
cmake --build build -j"$jobs"
export QT_QPA_PLATFORM=offscreen
# The widget tests run once, in the sanitizer build below.
ctest --test-dir build --output-on-failure -j"$jobs" -L core

# Everything once more under AddressSanitizer and UBSan. A report stops the
# test that made it (UBSan too: -fno-sanitize-recover); the widget tests'
# options, with the one exception the embedded browser needs, are in
# tests/support/widget_test_main.cpp.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPELLWORTH_SANITIZE=ON -DPELLWORTH_BUILD_UI=ON \
  -DPELLWORTH_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" >/dev/null
cmake --build build-asan -j"$jobs"
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j"$jobs"
