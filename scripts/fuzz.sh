#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed number of inputs from a
# fixed seed, starting from the shipped levels and the test fixtures. Any crash, sanitizer
# report or broken parser promise fails the run; the input is left in build-fuzz/.
# FUZZ_RUNS overrides the number of inputs per target.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
runs=${FUZZ_RUNS:-300000}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DHEXPOP_FUZZ=ON -DHEXPOP_TESTS=OFF -DHEXPOP_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target level_fuzz shot_fuzz

fuzz() {
  local name=$1 dict=$2
  shift 2
  # New inputs go to a fresh folder, so each run starts from the same corpus.
  local corpus=build-fuzz/corpus-$name
  rm -rf "$corpus" && mkdir -p "$corpus"
  set +e
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/$name" -seed=1 -runs="$runs" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$dict" -artifact_prefix="build-fuzz/$name-" "$corpus" "$@" 2>&1 |
    grep -v '^#[0-9]*[[:space:]]*\(NEW\|REDUCE\|pulse\)'
  local status=${PIPESTATUS[0]}
  set -e
  [ "$status" -eq 0 ] || echo "$name failed (exit $status)" >&2
  return "$status"
}

fuzz level_fuzz fuzz/level.dict assets/Levels tests/fixtures/levels tests/fixtures/bad-levels
fuzz shot_fuzz fuzz/shot.dict tests/fixtures/shots
