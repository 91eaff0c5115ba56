#!/usr/bin/env bash
# Plays build-web/ in headless Chromium: a phone's touch at 2× density, the install checks,
# the offline start, a new build replacing the cached one, sound from the first touch, a
# mouse in landscape and the installed app on a notched phone, turned. Prints
# "N passed, N failed"; screenshots go to build-web-shots/. Run scripts/build-web.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/index.html ] || { echo "no build-web/: run scripts/build-web.sh first" >&2; exit 2; }

packages=(chromium)
command -v npm >/dev/null || packages+=(npm)
bash scripts/install-packages.sh "${packages[@]}"

# The driver library lives outside the clone, like the wasm libraries.
modules=${XDG_CACHE_HOME:-$HOME/.cache}/hexpop-web-test
playwright=1.66.1
if [ "$(cat "$modules/version" 2>/dev/null)" != "$playwright" ]; then
  mkdir -p "$modules"
  npm install --prefix "$modules" --no-audit --no-fund --silent "playwright-core@$playwright"
  echo "$playwright" >"$modules/version"
fi

mkdir -p build-web-shots
# The test serves build-web/ itself on a free loopback port: it stops the server to go offline.
NODE_PATH="$modules/node_modules" node web/browser-test.cjs build-web build-web-shots
