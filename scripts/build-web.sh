#!/usr/bin/env bash
# Builds the game for the browser into build-web/: the page (index.html), the game
# (hexpop.js, hexpop.wasm, hexpop.data), the service worker that starts it offline (sw.js),
# the web app manifest and its icons. Installs the toolchain when missing; the libraries are
# built once into $HEXPOP_WASM_PREFIX (default ~/.cache/hexpop-wasm) and reused by later
# builds and clones. Prints each file's size and the whole download's, as it is and gzipped,
# and fails when the gzipped download passes its budget (3 MB).
# To play: python3 web/serve.py, then open http://localhost:8000/
# (README: serving it to a phone).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

# sox encodes the sound clips as Ogg Vorbis; the icons are drawn with the host's SDL2_image.
packages=(emscripten dpkg-dev tcl cmake ninja-build pkg-config sox libsox-fmt-base g++ libsdl2-dev libsdl2-image-dev)
command -v node >/dev/null || packages+=(nodejs)
bash scripts/install-packages.sh "${packages[@]}"

# Debian's emscripten finds its acorn among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
jobs=${HEXPOP_JOBS:-$(nproc)}
prefix=${HEXPOP_WASM_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/hexpop-wasm}
HEXPOP_JOBS=$jobs bash scripts/web-deps.sh "$prefix"
deps=$SECONDS

# The assets as the browser gets them: the sound clips as Ogg Vorbis, the rest as they are.
# Only what changed is written, so an unchanged asset does not repack the data.
stage=build-wasm/assets
sync_dir() {  # from to: to becomes a copy of from
  local from=$1 to=$2 f
  mkdir -p "$to"
  (cd "$from" && find . -type f) | while read -r f; do
    mkdir -p "$to/$(dirname "$f")"
    cmp -s "$from/$f" "$to/$f" || cp "$from/$f" "$to/$f"
  done
  (cd "$to" && find . -type f) | while read -r f; do [ -f "$from/$f" ] || rm -f "$to/$f"; done
}
for d in assets/*/; do
  d=$(basename "$d")
  case $d in
    sounds) bash scripts/make-sounds.sh --ogg "$stage/sounds" ;;
    icons) ;;  # the page's, not the game's: drawn below
    *) sync_dir "assets/$d" "$stage/$d" ;;
  esac
done
for d in "$stage"/*/; do [ -d "assets/$(basename "$d")" ] || rm -rf "$d"; done

export EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# WebGL's extensions are not all switched on as the context is made, which takes a good part
# of the start: the 2D renderer draws with WebGL 1 itself.
emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXPOP_WERROR=ON \
  -DCMAKE_EXE_LINKER_FLAGS=-sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 \
  -DHEXPOP_TESTS=OFF -DHEXPOP_BENCH=OFF -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DHEXPOP_WEB_ASSETS="$PWD/$stage" >/dev/null 2> >(grep -v '^configure: ' >&2)
cmake --build build-wasm -j "$jobs" --target hexpop

# The install icons, drawn from assets/icons at the sizes phones ask for; the maskable art
# (sky to the edges) also makes the home-screen icon of browsers that round it themselves.
c++ -std=c++20 -O2 -Wall -Wextra -Werror web/render_icon.cpp $(pkg-config --cflags --libs sdl2 SDL2_image) \
  -o build-wasm/render_icon

rm -rf build-web
mkdir -p build-web/icons
cp web/manifest.json build-wasm/hexpop.js build-wasm/hexpop.wasm build-wasm/hexpop.data build-web/
icon() { build-wasm/render_icon "assets/icons/$1.svg" "$2" "build-web/icons/$3.png"; }
icon icon 192 icon-192
icon icon 512 icon-512
icon icon_maskable 192 maskable-192
icon icon_maskable 512 maskable-512
icon icon_maskable 180 apple-touch-icon
# Last: names the build after its content and writes index.html and sw.js.
build=$(node web/stamp-build.cjs build-web)

echo "build-web/ ready, build $build (libraries $((deps - start)) s, game $((SECONDS - deps)) s):" >&2
total=0 packed=0
while read -r f; do
  raw=$(stat -c %s "build-web/$f") gz=$(gzip -9c "build-web/$f" | wc -c)
  total=$((total + raw)) packed=$((packed + gz))
  printf '  %-28s %8d bytes, %8d gzipped\n' "$f" "$raw" "$gz" >&2
done < <(cd build-web && find . -type f -printf '%P\n' | sort)
printf '  %-28s %8d bytes, %8d gzipped\n' "the whole download" "$total" "$packed" >&2
budget=$((3 * 1000 * 1000))
if [ "$packed" -gt "$budget" ]; then
  echo "the download is $packed bytes gzipped, over its budget of $budget" >&2
  exit 1
fi
