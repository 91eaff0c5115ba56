#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, freetype, SDL2_ttf, SDL2_mixer,
# SDL2_image, Box2D, SQLite) from Debian's own sources with emscripten, into one prefix
# kept outside the clone. A finished prefix is reused; it is rebuilt when this script changes.
# Usage: web-deps.sh PREFIX
set -euo pipefail
prefix=$1
here=$(cd "$(dirname "$0")" && pwd)
stamp="$prefix/.built-by-$(sha1sum "$here/web-deps.sh" | cut -c1-12)"
[ -f "$stamp" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
# apt-get source needs source entries beside the binary ones.
if ! grep -rqs '^\(deb-src\|Types:.*deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "adding Debian source entries" >&2
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo[@]}" tee /etc/apt/sources.list.d/hexpop-deb-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      "${sudo[@]}" tee /etc/apt/sources.list.d/hexpop-deb-src.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -q
fi

rm -rf "$prefix"
mkdir -p "$prefix/src" "$prefix/lib/pkgconfig"
cd "$prefix/src"
start=$SECONDS
logged() {  # name command...: the command's output goes to name.log, shown when it fails
  local name=$1
  shift
  local log="$prefix/src/$name.log"
  "$@" >>"$log" 2>&1 || { echo "building $name failed; the end of $log:" >&2; tail -20 "$log" >&2; exit 1; }
}
logged sources apt-get source -q libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image box2d sqlite3
src() { find . -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

jobs=${HEXPOP_JOBS:-6}
cmake_dep() {  # name source-dir options...
  local name=$1 dir=$2
  shift 2
  logged "$name" emcmake cmake -S "$dir" -B "$dir/build-wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  logged "$name" cmake --build "$dir/build-wasm" -j "$jobs"
  logged "$name" cmake --install "$dir/build-wasm"
}

# SDL2's configure takes most of the time; what does not need SDL2 builds beside it.
(
  cmake_dep sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
  echo "SDL2 built ($((SECONDS - start)) s)" >&2
) &
sdl2=$!
(
  cmake_dep freetype "$(src freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_dep box2d "$(src box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  # Debian's SQLite source has no amalgamation: make it with the host tools, compile it for wasm.
  sqlite=$(src sqlite3)
  mkdir -p "$sqlite/host"
  (cd "$sqlite/host" && logged sqlite3 ../configure && logged sqlite3 make -j "$jobs" sqlite3.c)
  logged sqlite3 emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$sqlite/host/sqlite3.c" -o "$sqlite/sqlite3.o"
  logged sqlite3 emar rcs "$prefix/lib/libsqlite3.a" "$sqlite/sqlite3.o"
  mkdir -p "$prefix/include"
  cp "$sqlite/host/sqlite3.h" "$prefix/include/"
) &
others=$!
wait "$sdl2"
wait "$others"

cmake_dep sdl2-ttf "$(src libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cmake_dep sdl2-mixer "$(src libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_DEPS_SHARED=OFF
cmake_dep sdl2-image "$(src libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
  $(for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI TGA TIF WEBP XCF XPM XV; do echo "-DSDL2IMAGE_$f=OFF"; done)

# The CMake builds of the SDL2 helpers install no pkg-config files; the game looks them up.
pc() {  # name libs requires
  printf 'prefix=%s\nName: %s\nDescription: %s for hexpop'"'"'s browser build\nVersion: 2\nRequires: %s\nLibs: -L${prefix}/lib %s\nCflags: -I${prefix}/include -I${prefix}/include/SDL2\n' \
    "$prefix" "$1" "$1" "$3" "$2" >"$prefix/lib/pkgconfig/$1.pc"
}
pc SDL2_ttf "-lSDL2_ttf -lfreetype" sdl2
pc SDL2_image "-lSDL2_image" sdl2
pc SDL2_mixer "-lSDL2_mixer" sdl2
pc sqlite3 "-lsqlite3" ""

rm -rf "$prefix/src"
touch "$stamp"
echo "dependencies built in $((SECONDS - start)) s into $prefix" >&2
