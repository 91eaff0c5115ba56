#!/usr/bin/env bash
# Measures the game's window under Xvfb on a level, over 10 s of its own clock (seconds 8 to 18
# of its frame loop, after the goal panel and the opening scroll), three ways:
#   bare   a loop that only sleeps 60 times a second, the floor any program waiting on frames pays;
#   still  the level standing;
#   shots  a shot fired every second (the mouse held 50 ms in the window).
# For each: the CPU seconds of all the process's threads and of its main thread over those 10 s,
# the frames run and presented in them, the peak resident memory; then the 10 s of CPU thread by
# thread, and how late the frames began after they were due (the whole run, start-up left out).
# usage: scripts/measure-window.sh [BUILD_DIR [LEVEL [hexpop options...]]]
# MODES="still shots" picks the windows to measure (default: bare still shots).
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
# Nanoseconds on a CPU: of one thread, from the scheduler; of the whole process, threads that
# have ended included, in clock ticks.
thread_ns() { cut -d ' ' -f 1 "/proc/$1/task/$2/schedstat"; }
process_ns() { awk -v t="$ticks" '{ printf "%.0f\n", ($14 + $15) * 1e9 / t }' "/proc/$1/stat"; }
# Each thread's id, name and nanoseconds on a CPU.
threads() {
  for t in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" "$(cut -d ' ' -f 1 "$t/schedstat")"
  done 2>/dev/null | sort
}
# Waits for the game's report of second $1 of its loop and prints its frames run and presented.
at_second() {
  local line
  until line=$(grep -m1 "^dev: at $1 s: " "$log"); do
    kill -0 "$pid" 2>/dev/null || { echo "the game ended early" >&2; exit 1; }
    sleep 0.005
  done
  sed 's/^dev: at [0-9]* s: \([0-9]*\) frames run, \([0-9]*\) presented$/\1 \2/' <<<"$line"
}
report() {  # mode, cpu ns all, cpu ns main, frames run, presented, peak kB
  awk -v m="$1" -v a="$2" -v t="$3" -v f="$4" -v p="$5" -v r="$6" 'BEGIN {
    printf "%-6s cpu %.3f s (main thread %.3f s) over 10 s; %d frames run, %d presented; peak RSS %.1f MB\n",
           m, a / 1e9, t / 1e9, f, p, r / 1024 }'
}

if [ "$mode" = bare ]; then
  perl -MTime::HiRes=time,sleep -e '
    my $t = time; for (1 .. 1200) { $t += 1 / 60; my $d = $t - time; sleep($d) if $d > 0 }' &
  pid=$!
  sleep 1
  a0=$(process_ns "$pid")
  sleep 10
  a1=$(process_ns "$pid")
  peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  report bare $((a1 - a0)) $((a1 - a0)) 0 0 "$peak"
  exit 0
fi

SDL_AUDIODRIVER=dummy "$hexpop" --level "$level" --dev --data-dir "$data" "$@" 2>"$log" &
pid=$!
win=$(xdotool search --sync --name '^hexpop$' | head -1)
# The goal panel, then its Play button (window pixels of the 540 × 960 picture).
sleep 3
xdotool mousemove --window "$win" 270 550 click 1
read -r run0 shown0 < <(at_second 8)
a0=$(process_ns "$pid")
m0=$(thread_ns "$pid" "$pid")
threads "$pid" >"$log.threads0"
if [ "$mode" = shots ]; then
  (
    for i in $(seq 1 10); do
      x=$(( 120 + (i * 67) % 300 ))
      xdotool mousemove --window "$win" "$x" 420 mousedown 1
      sleep 0.05
      xdotool mouseup 1
      sleep 0.93
    done
  ) &
  shooter=$!
fi
read -r run1 shown1 < <(at_second 18)
a1=$(process_ns "$pid")
m1=$(thread_ns "$pid" "$pid")
threads "$pid" >"$log.threads1"
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
[ -z "${shooter:-}" ] || wait "$shooter" || true
kill -TERM "$pid"
wait "$pid" || true
renderer=$(grep '^renderer:' "$log" || true)
per_thread=$(join "$log.threads0" "$log.threads1" | awk '{ printf "%s%s %.3f s", (NR > 1 ? ", " : ""), $2, ($5 - $3) / 1e9 }')
loop=$(sed -n 's/^dev: the loop ran /loop ran /p' "$log")
echo "$mode   $renderer"
report "$mode" $((a1 - a0)) $((m1 - m0)) $((run1 - run0)) $((shown1 - shown0)) "$peak"
echo "$mode threads: $per_thread"
[ -z "$loop" ] || echo "$mode $loop"
rm -rf "$data" "$log" "$log.threads0" "$log.threads1"
INNER

for mode in ${MODES:-bare still shots}; do
  if [ "$mode" = bare ]; then
    bash "$inner" "$build/hexpop" "$level" bare
  else
    xvfb-run -a -s "-screen 0 720x1280x24" bash "$inner" "$build/hexpop" "$level" "$mode" "$@"
  fi
done
