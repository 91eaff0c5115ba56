#!/usr/bin/env bash
# Runs the game's window under Xvfb on a level for 10 s twice: once standing still, once with
# a shot fired every second. Prints the CPU seconds of all the game's threads over those 10 s
# (and over the whole run, start-up included), the peak resident memory, and the frames run
# and presented over the whole run; then the same 10 s of CPU thread by thread, and how late
# the frames began after they were due (with the loop's own frame rate, start-up left out).
# usage: scripts/measure-window.sh [BUILD_DIR [LEVEL [hexpop options...]]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
level=${2:-20}
shift $(( $# > 2 ? 2 : $# ))
[ -x "$build/hexpop" ] || { echo "no $build/hexpop: build it first" >&2; exit 1; }
bash scripts/install-deps.sh xvfb xauth xdotool

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -euo pipefail
hexpop=$1 level=$2 mode=$3
shift 3
data=$(mktemp -d)
log=$(mktemp)
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Each thread's id, name and nanoseconds on a CPU.
threads() {
  for t in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" "$(cut -d ' ' -f 1 "$t/schedstat")"
  done 2>/dev/null | sort
}
SDL_AUDIODRIVER=dummy "$hexpop" --level "$level" --dev --data-dir "$data" "$@" 2>"$log" &
pid=$!
start=$(date +%s.%N)
win=$(xdotool search --sync --name '^hexpop$' | head -1)
# The goal panel, then its Play button (window pixels of the 540 × 960 picture).
sleep 3
xdotool mousemove --window "$win" 270 550 click 1
# The opening scroll over the board.
sleep 4
before=$(cpu "$pid")
threads "$pid" >"$log.threads0"
for i in $(seq 1 10); do
  if [ "$mode" = shots ]; then
    x=$(( 120 + (i * 67) % 300 ))
    xdotool mousemove --window "$win" "$x" 420 mousedown 1
    sleep 0.05
    xdotool mouseup 1
    sleep 0.95
  else
    sleep 1
  fi
done
after=$(cpu "$pid")
threads "$pid" >"$log.threads1"
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
kill -TERM "$pid"
wait "$pid" || true
end=$(date +%s.%N)
frames=$(sed -n 's/^dev: \([0-9]*\) frames run, \([0-9]*\) presented$/\1 \2/p' "$log")
renderer=$(grep '^renderer:' "$log" || true)
per_thread=$(join "$log.threads0" "$log.threads1" | awk '{ printf "%s%s %.3f s", (NR > 1 ? ", " : ""), $2, ($5 - $3) / 1e9 }')
loop=$(sed -n 's/^dev: the loop ran /loop ran /p' "$log")
awk -v m="$mode" -v b="$before" -v a="$after" -v t="$ticks" -v p="$peak" -v f="$frames" -v s="$start" -v e="$end" \
    -v r="$renderer" 'BEGIN {
  split(f, fr, " ");
  printf "%-6s %s\n", m, r;
  printf "%-6s cpu %.2f s over 10 s of play; peak RSS %.1f MB; %d frames run and %d presented in %.1f s (%.1f fps run)\n",
         m, (a - b) / t, p / 1024, fr[1], fr[2], e - s, fr[1] / (e - s);
}'
echo "$mode threads: $per_thread"
[ -z "$loop" ] || echo "$mode $loop"
rm -rf "$data" "$log" "$log.threads0" "$log.threads1"
INNER

for mode in still shots; do
  xvfb-run -a -s "-screen 0 720x1280x24" bash "$inner" "$build/hexpop" "$level" "$mode" "$@"
done
