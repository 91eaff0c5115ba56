#!/usr/bin/env bash
# Builds the game and starts it; extra arguments go to hexpop (e.g. --level 3).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target hexpop
exec ./build/hexpop "$@"
