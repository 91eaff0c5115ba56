#!/usr/bin/env bash
# Measures the game's window under Xvfb, over 10 s of its own clock (seconds 8 to 18 of its frame
# loop, after a level's goal panel and opening scroll, or the way to the map), four ways:
#   bare   a loop that only sleeps 60 times a second, the floor any program waiting on frames pays;
#   still  the level standing;
#   shots  a shot fired every second (the mouse held 50 ms in the window);
#   map    the level map, opened through the splash and the main menu instead of on a level,
#          dragged up and down with the mouse held: 600 px over a second, a pause, and back.
# For each: the CPU seconds of all the process's threads and of its main thread over those 10 s,
# the frames run and presented in them, the peak resident memory; then the 10 s of CPU thread by
# thread, and how late the frames began after they were due (the whole run, start-up left out).
# usage: scripts/measure-window.sh [BUILD_DIR [LEVEL [hexpop options...]]]
# MODES="still shots" picks the windows to measure (default: bare still shots map); RUNS=N
# measures them N times over, one after another in turn so that a change in the machine's load
# falls on all alike, and then prints each figure's median.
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

# Presses with the mouse and moves it, held, from window y $1 to $2 in 60 steps over a second
# (a move a frame); holds it still a moment before the release, so the map does not glide on.
drag() {
  local args=(mousemove --window "$win" 270 "$1" mousedown 1) k
  for k in $(seq 1 60); do
    args+=(sleep 0.016 mousemove --window "$win" 270 $(($1 + ($2 - $1) * k / 60)))
  done
  xdotool "${args[@]}" sleep 0.15 mouseup 1 sleep 0.05
}

if [ "$mode" = map ]; then
  SDL_AUDIODRIVER=dummy "$hexpop" --dev --data-dir "$data" "$@" 2>"$log" &
else
  SDL_AUDIODRIVER=dummy "$hexpop" --level "$level" --dev --data-dir "$data" "$@" 2>"$log" &
fi
pid=$!
win=$(xdotool search --sync --name '^hexpop$' | head -1)
if [ "$mode" = map ]; then
  # The splash's Play, then the main menu's (window pixels of the 540 × 960 picture); with
  # fresh progress the map opens on level 1, at its bottom, so the first drag is downwards.
  sleep 2
  xdotool mousemove --window "$win" 270 680 click 1
  sleep 1
  xdotool mousemove --window "$win" 270 540 click 1
  sleep 1
  grep -q '^dev: press at .* on PlayMain$' "$log" || { echo "the main menu's Play was not pressed" >&2; exit 1; }
  (
    until [ -e "$log.stop" ]; do
      drag 200 800
      drag 800 200
    done
  ) &
  dragger=$!
else
  # The goal panel, then its Play button.
  sleep 3
  xdotool mousemove --window "$win" 270 550 click 1
fi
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
touch "$log.stop"
[ -z "${dragger:-}" ] || wait "$dragger" || true
kill -TERM "$pid"
wait "$pid" || true
renderer=$(grep '^renderer:' "$log" || true)
per_thread=$(join "$log.threads0" "$log.threads1" | awk '{ printf "%s%s %.3f s", (NR > 1 ? ", " : ""), $2, ($5 - $3) / 1e9 }')
loop=$(sed -n 's/^dev: the loop ran /loop ran /p' "$log")
echo "$mode   $renderer"
report "$mode" $((a1 - a0)) $((m1 - m0)) $((run1 - run0)) $((shown1 - shown0)) "$peak"
echo "$mode threads: $per_thread"
[ -z "$loop" ] || echo "$mode $loop"
rm -rf "$data" "$log" "$log.threads0" "$log.threads1" "$log.stop"
INNER

modes=${MODES:-bare still shots map}
runs=${RUNS:-1}
all=$(mktemp)
trap 'rm -f "$inner" "$all"' EXIT
for run in $(seq 1 "$runs"); do
  [ "$runs" = 1 ] || echo "run $run of $runs"
  for mode in $modes; do
    if [ "$mode" = bare ]; then
      bash "$inner" "$build/hexpop" "$level" bare
    else
      xvfb-run -a -s "-screen 0 720x1280x24" bash "$inner" "$build/hexpop" "$level" "$mode" "$@"
    fi
  done
done | tee "$all"
[ "$runs" = 1 ] && exit 0

# Each figure's median over the runs, in the lines' own layout.
echo "medians of $runs runs:"
for mode in $modes; do
  grep "^$mode  *cpu " "$all" | awk -v m="$mode" '
    function median(x, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && x[j - 1] > x[j]; j--) { t = x[j]; x[j] = x[j - 1]; x[j - 1] = t }
      return n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2
    }
    { n++; a[n] = $3; t[n] = $7; f[n] = $12; p[n] = $15; r[n] = $19 }
    END {
      if (!n) exit
      printf "%-6s cpu %.3f s (main thread %.3f s) over 10 s; %d frames run, %d presented; peak RSS %.1f MB\n",
             m, median(a, n), median(t, n), median(f, n), median(p, n), median(r, n)
    }'
done
