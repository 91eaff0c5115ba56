#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole suite twice:
# once optimised, once under AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes the
# level reader and the shot-script parser for a fixed number of inputs; then builds for the
# browser and plays that build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${HEXPOP_JOBS:-$(nproc)}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHEXPOP_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHEXPOP_WERROR=ON -DHEXPOP_SANITIZE=ON >/dev/null
cmake --build build-san -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-san --output-on-failure -j "$jobs"

JOBS="$jobs" bash scripts/fuzz.sh

bash scripts/build-web.sh
bash scripts/web-test.sh
