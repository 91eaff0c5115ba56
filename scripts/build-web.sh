#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (index.html, hexpop.js, hexpop.wasm,
# hexpop.data). Installs the toolchain when missing; the libraries are built once into
# $HEXPOP_WASM_PREFIX (default ~/.cache/hexpop-wasm) and reused by later builds and clones.
# To play: python3 -m http.server -d build-web 8000, then open http://localhost:8000/
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

packages=(emscripten dpkg-dev tcl cmake ninja-build pkg-config)
command -v node >/dev/null || packages+=(nodejs)
bash scripts/install-packages.sh "${packages[@]}"

# Debian's emscripten finds its acorn among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
jobs=${HEXPOP_JOBS:-$(nproc)}
prefix=${HEXPOP_WASM_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/hexpop-wasm}
HEXPOP_JOBS=$jobs bash scripts/web-deps.sh "$prefix"
deps=$SECONDS

export EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXPOP_WERROR=ON \
  -DHEXPOP_TESTS=OFF -DHEXPOP_BENCH=OFF -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  >/dev/null 2> >(grep -v '^configure: ' >&2)
cmake --build build-wasm -j "$jobs" --target hexpop

rm -rf build-web
mkdir -p build-web
cp web/index.html build-wasm/hexpop.js build-wasm/hexpop.wasm build-wasm/hexpop.data build-web/
echo "build-web/ ready (libraries $((deps - start)) s, game $((SECONDS - deps)) s):" >&2
total=0 packed=0
for f in hexpop.wasm hexpop.js hexpop.data; do
  raw=$(stat -c %s "build-web/$f") gz=$(gzip -9c "build-web/$f" | wc -c)
  total=$((total + raw)) packed=$((packed + gz))
  printf '  %-12s %8d bytes, %8d gzipped\n' "$f" "$raw" "$gz" >&2
done
printf '  %-12s %8d bytes, %8d gzipped\n' "together" "$total" "$packed" >&2
