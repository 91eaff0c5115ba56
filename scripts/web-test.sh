#!/usr/bin/env bash
# Serves build-web/ on a free loopback port and plays it in headless Chromium (touch at 2×
# density, then a mouse in landscape). Prints "N passed, N failed"; screenshots go to
# build-web-shots/. Run scripts/build-web.sh first.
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

# Port 0: the server takes a free port and says which.
log=$(mktemp)
python3 -u -m http.server 0 --bind 127.0.0.1 --directory build-web >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the web server did not start:" >&2; cat "$log" >&2; exit 2; }

mkdir -p build-web-shots
NODE_PATH="$modules/node_modules" node web/browser-test.cjs "http://127.0.0.1:$port" build-web-shots
