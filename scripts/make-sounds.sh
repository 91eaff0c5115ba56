#!/usr/bin/env bash
# Generates every sound clip of the game, plus the music loop, into assets/sounds/.
#
# Everything is synthesised from scratch: awk computes the raw samples (oscillators,
# envelopes, filters, random events with fixed seeds) and sox does the rest
# (reverb, resampling, normalisation, encoding). Nothing is downloaded.
#
# Output: 22050 Hz mono 16-bit .wav clips normalised to -3 dBFS, and music.ogg
# (44100 Hz stereo Vorbis, a 20 s seamless loop).
#
# Idempotent: the same tools produce the same files on every run (fixed random
# seeds, sox in repeatable mode). Runnable from any directory.
#
# make-sounds.sh --ogg DIR instead writes the browser build's copy of the sounds into DIR:
# every .wav clip as Ogg Vorbis (a fifth of the download), the .ogg files as they are. A clip
# whose copy is newer than it is left alone; copies of clips that are gone are removed.
#
# Needs: bash, awk, sox with Vorbis support
#   (Debian: apt-get install -y sox libsox-fmt-all)
set -euo pipefail
export LC_ALL=C

ogg_dir=
if [ "${1:-}" = --ogg ]; then
  [ -n "${2:-}" ] || { echo "usage: make-sounds.sh [--ogg DIR]" >&2; exit 2; }
  ogg_dir=$(mkdir -p "$2" && cd "$2" && pwd)
fi

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."

for tool in sox awk; do
  command -v "$tool" >/dev/null || { echo "make-sounds: '$tool' not found (apt-get install -y sox libsox-fmt-all)" >&2; exit 1; }
done
sox -h 2>/dev/null | grep 'AUDIO FILE FORMATS:.* vorbis' >/dev/null \
  || { echo "make-sounds: sox lacks Vorbis support (apt-get install -y libsox-fmt-all)" >&2; exit 1; }

if [ -n "$ogg_dir" ]; then
  for wav in assets/sounds/*.wav; do
    ogg="$ogg_dir/$(basename "$wav" .wav).ogg"
    # Quality 3, as the music; -R keeps the stream serial fixed, so a build's bytes repeat.
    [ "$ogg" -nt "$wav" ] || sox -R "$wav" -C 3 "$ogg"
  done
  for ogg in assets/sounds/*.ogg; do
    cmp -s "$ogg" "$ogg_dir/${ogg##*/}" || cp "$ogg" "$ogg_dir/"
  done
  for ogg in "$ogg_dir"/*.ogg; do  # nothing of a clip that is gone
    name=$(basename "$ogg" .ogg)
    [ -f "assets/sounds/$name.wav" ] || [ -f "assets/sounds/$name.ogg" ] || rm -f "$ogg"
  done
  exit 0
fi

OUT=assets/sounds
SR=44100            # internal synthesis rate; clips are resampled to 22050 Hz
mkdir -p "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# ---------------------------------------------------------------------------
# awk synthesis library. Each clip's awk program fills B[0..N-1] (samples at SR)
# and calls emit(), which writes sox's text ".dat" format.
# ---------------------------------------------------------------------------
cat > "$TMP/lib.awk" <<'AWK'
function init(seed) { PI = atan2(0, -1); N = int(DUR * SR + 0.5); srand(seed) }
function rnd() { return 2 * rand() - 1 }                 # white noise sample in [-1, 1]
function ex(t, tau) { return exp(-t / tau) }             # exponential decay
function att(t, a) { return t >= a ? 1 : (t <= 0 ? 0 : sin(0.5 * PI * t / a)) }  # smooth attack
function mtof(m) { return 440 * 2 ^ ((m - 69) / 12) }    # MIDI note number -> Hz
function min(a, b) { return a < b ? a : b }
function max(a, b) { return a > b ? a : b }
function softclip(x) { return x / (1 + (x < 0 ? -x : x)) }
# Chamberlin state-variable filter, instance k; returns band-pass, leaves LP[k] and HP[k].
# q is the damping (1/Q).
function svf(k, x, fc, q,   f) {
  f = 2 * sin(PI * fc / SR)
  LP[k] += f * BP[k]; HP[k] = x - LP[k] - q * BP[k]; BP[k] += f * HP[k]
  return BP[k]
}
function onepole(k, x, fc) { Z[k] += (1 - exp(-2 * PI * fc / SR)) * (x - Z[k]); return Z[k] }
# Adds into B[] a note made of partials. partials: "ratio,amp,decayfactor ..." (partial k
# decays with time constant tau*decayfactor; tau <= 0 means no decay).
# a = attack time, hold = time after which a cosine release of length rel starts.
# With WRAP set, samples past the end wrap around to the start (for loops).
function note(t0, f, amp, partials, tau, a, hold, rel,   n, k, j, s0, len, t, e, y, idx, tmp) {
  n = split(partials, _part, " ")
  for (k = 1; k <= n; k++) {
    split(_part[k], tmp, ","); _r[k] = tmp[1] * f; _a[k] = tmp[2]; _d[k] = tau > 0 ? tau * tmp[3] : 0
    if (_r[k] > 0.45 * SR) _a[k] = 0
  }
  s0 = int(t0 * SR + 0.5)
  len = int((hold + rel) * SR); if (tau > 0) len = min(len, int(7 * tau * SR))
  for (j = 0; j < len; j++) {
    idx = s0 + j
    if (idx >= N) { if (WRAP) idx -= N; else break }
    t = j / SR; y = 0
    for (k = 1; k <= n; k++) if (_a[k]) y += _a[k] * sin(2 * PI * _r[k] * t) * (_d[k] > 0 ? exp(-t / _d[k]) : 1)
    e = att(t, a)
    if (t > hold) e *= (rel > 0 ? 0.5 + 0.5 * cos(PI * min(1, (t - hold) / rel)) : 0)
    B[idx] += amp * e * y
  }
}
function bell(t0, f, amp, tau, partials) { note(t0, f, amp, partials, tau, 0.002, 99, 0) }
# A water bubble: a short sine whose pitch rises while it decays.
function bubble(t0, f0, amp, tau,   j, s0, len, t, ph, f) {
  s0 = int(t0 * SR + 0.5); len = int(6 * tau * SR); ph = 0
  for (j = 0; j < len && s0 + j < N; j++) {
    t = j / SR; f = f0 * (1 + 1.3 * (1 - exp(-t / (1.5 * tau))))
    ph += 2 * PI * f / SR
    B[s0 + j] += amp * sin(ph) * att(t, 0.001) * exp(-t / tau)
  }
}
# Writes B[] in sox's .dat format. sox clips at full scale even between float
# stages, so the buffer is scaled: to a peak of 0.35 (leaving headroom for reverb
# and resampling; the final level is set by sox), or by the fixed factor SCALE if
# given (music stems, whose relative levels matter).
function emit(   i, peak, g, v) {
  peak = 0
  for (i = 0; i < N; i++) { v = B[i] < 0 ? -B[i] : B[i]; if (v > peak) peak = v }
  g = SCALE ? SCALE : (peak > 0 ? 0.35 / peak : 1)
  print "; Sample Rate " SR
  print "; Channels 1"
  for (i = 0; i < N; i++) printf "%.6f %.8f\n", i / SR, g * B[i]
}
AWK

# synth NAME DURATION < awk-program   ->   $TMP/NAME.dat
synth() {
  awk -v SR="$SR" -v DUR="$2" -f "$TMP/lib.awk" -f /dev/stdin > "$TMP/$1.dat"
}

# finish NAME [sox effects...]   ->   $OUT/NAME.wav (22050 Hz mono 16-bit, peak -3 dBFS)
finish() {
  local name=$1; shift
  # (via a float file first: sox cannot tell the length of a .dat stream, which fade needs)
  sox -R "$TMP/$name.dat" -e floating-point -b 32 "$TMP/$name.f.wav" "$@" rate -v 22050
  # Fade-out: 15 % of the clip, between 12 and 120 ms, so that tails end smoothly.
  local fade_out
  fade_out=$(soxi -D "$TMP/$name.f.wav" | awk '{ f = 0.15 * $1; print f < 0.012 ? 0.012 : (f > 0.12 ? 0.12 : f) }')
  sox -R "$TMP/$name.f.wav" -e signed-integer -b 16 "$TMP/$name.wav" fade q 0.002 0 "$fade_out" gain -n -3
  mv -f "$TMP/$name.wav" "$OUT/$name.wav"
}

# ---------------------------------------------------------------------------
# Clips
# ---------------------------------------------------------------------------

# UI click: a tiny woody tick.
synth click 0.05 <<'AWK'
BEGIN { init(11)
  for (i = 0; i < N; i++) { t = i / SR
    B[i] = att(t, 0.0008) * (0.6 * sin(2 * PI * 2400 * t) * ex(t, 0.006) \
         + 0.4 * sin(2 * PI * 1200 * t) * ex(t, 0.012) + 0.3 * rnd() * ex(t, 0.0015)) }
  emit() }
AWK
finish click

# Combo chimes: a root and its fifth struck in quick succession; each combo one
# step higher on the major pentatonic scale (C5 D5 E5 G5 A5 C6).
steps=(0 2 4 7 9 12)
for k in 1 2 3 4 5 6; do
  synth "combo$k" 0.6 <<AWK
BEGIN { init($k)
  f = mtof(72 + ${steps[k-1]}); partials = "1,1,1 2,0.35,0.6 3,0.12,0.4 4.2,0.05,0.25"
  bell(0, f, 1, 0.2, partials); bell(0.07, f * 1.5, 0.8, 0.22, partials)
  emit() }
AWK
  finish "combo$k" reverb 25 50 40
done

# Whooshes: band-passed noise with a sweeping centre frequency.
synth swish1 0.38 <<'AWK'
BEGIN { init(21)
  for (i = 0; i < N; i++) { t = i / SR; u = t / DUR
    fc = 350 * (4000 / 350) ^ u; x = rnd()
    B[i] = (svf(1, x, fc, 0.9) + 0.5 * svf(2, x, fc / 2, 1.2)) * sin(PI * u ^ 1.357) ^ 2 }
  emit() }
AWK
finish swish1

# The closing whoosh: falls in pitch and swells up to an abrupt close.
synth swish2 0.38 <<'AWK'
BEGIN { init(22)
  for (i = 0; i < N; i++) { t = i / SR; u = t / DUR
    fc = 4000 * (350 / 4000) ^ u; x = rnd()
    B[i] = (svf(1, x, fc, 0.9) + 0.5 * svf(2, x, fc / 2, 1.2)) * sin(PI * u ^ 3.106) ^ 2 }
  emit() }
AWK
finish swish2

# Cute boing: a pitch that springs up and wobbles while it dies away.
synth bug 0.5 <<'AWK'
BEGIN { init(31); ph = 0
  for (i = 0; i < N; i++) { t = i / SR
    f = 170 + 260 * (1 - ex(t, 0.06)) + 100 * ex(t, 0.2) * sin(2 * PI * 12 * t)
    ph += 2 * PI * f / SR
    B[i] = (sin(ph) + 0.3 * sin(2 * ph) + 0.12 * sin(3 * ph)) * att(t, 0.004) * ex(t, 0.16) }
  emit() }
AWK
finish bug

# Disappearing bug: a little pop, then a falling whistle.
synth bugDissapier 0.45 <<'AWK'
BEGIN { init(32); ph = 0
  for (i = 0; i < N; i++) { t = i / SR; u = min(1, t / 0.42)
    pop = 0.8 * svf(1, rnd(), 1800, 0.5) * att(t, 0.0005) * ex(t, 0.004)
    f = 2600 * (450 / 2600) ^ u * (1 + 0.02 * sin(2 * PI * 22 * t))
    ph += 2 * PI * f / SR
    B[i] = pop + 0.6 * sin(ph) * att(t - 0.008, 0.02) * (1 - u) ^ 0.7 }
  emit() }
AWK
finish bugDissapier

# Bubbles popping, the last one dropping into a hollow pot.
synth pops 0.55 <<'AWK'
BEGIN { init(41)
  bubble(0.00, 700, 1.0, 0.025); bubble(0.06, 950, 0.8, 0.02); bubble(0.11, 600, 0.9, 0.03)
  bubble(0.17, 350, 0.7, 0.05)
  note(0.17, 300, 0.8, "1,1,1 2.3,0.35,0.6 3.9,0.15,0.4", 0.12, 0.003, 99, 0)
  emit() }
AWK
finish pops reverb 20 50 25

# Boiling: a low simmer with bubbles bursting at random.
synth boiling 1.0 <<'AWK'
BEGIN { init(42)
  for (b = 0; b < 50; b++) bubble(rand() * 0.93, 250 + 900 * rand() ^ 2, 0.3 + 0.7 * rand(), 0.008 + 0.02 * rand())
  for (i = 0; i < N; i++) { t = i / SR
    rumble = 6 * onepole(1, onepole(2, rnd(), 300), 300) * (0.7 + 0.3 * sin(2 * PI * 3.3 * t))
    B[i] = (B[i] + 0.25 * rumble) * min(1, min(t / 0.08, (DUR - t) / 0.12)) }
  emit() }
AWK
finish boiling

# Bright ding.
synth hit 0.6 <<'AWK'
BEGIN { init(51)
  bell(0, 1568, 1, 0.18, "1,1,1 2,0.35,0.5 2.76,0.3,0.35 5.4,0.12,0.2 8.9,0.05,0.1")
  for (i = 0; i < 200; i++) B[i] += 0.3 * rnd() * ex(i / SR, 0.001)
  emit() }
AWK
finish hit

# Wooden creak: stick-slip impulses exciting a few wood-like resonances.
synth kreakWheel 0.5 <<'AWK'
BEGIN { init(61); ph = 0; rate = 40; plen = int(0.0004 * SR); pc = plen
  for (i = 0; i < N; i++) { t = i / SR; u = t / DUR
    ph += rate / SR
    if (ph >= 1) { ph -= 1; pc = 0; pa = 0.6 + 0.4 * rand()
      rate = (35 + 110 * sin(PI * u ^ 0.7) ^ 2) * (1 + 0.25 * rnd()) }
    x = 0; if (pc < plen) { x = pa * sin(PI * pc / plen) ^ 2; pc++ }
    x += 0.03 * rnd() * (pc < plen)
    y = svf(1, x, 620, 0.05) + 0.8 * svf(2, x, 1150, 0.06) + 0.5 * svf(3, x, 2300, 0.08) + 0.6 * svf(4, x, 310, 0.1)
    B[i] = y * sin(PI * u) ^ 0.6 }
  emit() }
AWK
finish kreakWheel

# Sparkly shimmer: a cloud of tiny high blips, denser at the start.
synth spark 0.8 <<'AWK'
BEGIN { init(71)
  for (b = 0; b < 45; b++) { t0 = 0.55 * rand() ^ 1.6
    bell(t0, 2500 + 4500 * rand(), (0.4 + 0.6 * rand()) * (1 - t0 / 0.7), 0.01 + 0.03 * rand(), "1,1,1") }
  for (i = 0; i < N; i++) { t = i / SR; x = rnd()
    B[i] += 0.08 * (x - onepole(1, x, 5000)) * ex(t, 0.2) * att(t, 0.01) }
  emit() }
AWK
finish spark reverb 40 50 50

# Win: a cheerful arpeggio up to a ringing C major chord.
synth winSound 1.5 <<'AWK'
BEGIN { init(81); partials = "1,1,1 2,0.3,0.5 3,0.1,0.3"
  split("72 76 79 84 88", m, " ")
  for (k = 1; k <= 5; k++) bell((k - 1) * 0.09, mtof(m[k]), 0.8, 0.15, partials)
  split("84 88 91", c, " ")
  for (k = 1; k <= 3; k++) bell(0.5, mtof(c[k]), 0.6, 0.45, partials)
  bell(0.5, mtof(96), 0.15, 0.3, "1,1,1")
  for (i = 0; i < N; i++) B[i] *= min(1, (DUR - i / SR) / 0.25)
  emit() }
AWK
finish winSound reverb 30 50 50

# Game over: three sad falling brassy notes, the last one sagging with vibrato.
synth gameOver 1.5 <<'AWK'
BEGIN { init(91)
  split("0 0.42 0.84", S, " "); split("0.4 0.4 0.66", L, " ")
  split("67 66 65", M0, " "); split("67 66 64.3", M1, " ")
  for (n = 1; n <= 3; n++) { ph = 0; s0 = int(S[n] * SR); len = int(L[n] * SR)
    for (j = 0; j < len; j++) { t = j / SR; u = t / L[n]
      m = M0[n] + (M1[n] - M0[n]) * u
      vib = n == 3 ? 0.008 * sin(2 * PI * 5 * t) * min(1, max(0, t - 0.15) / 0.15) : 0
      f = mtof(m) * (1 + vib); ph += 2 * PI * f / SR
      y = 0; for (k = 1; k <= 8; k++) y += sin(k * ph) / k ^ 1.6
      e = att(t, 0.03) * (n == 3 ? (1 - u) ^ 0.8 : min(1, (L[n] - t) / 0.06))
      B[s0 + j] += y * e } }
  for (i = 0; i < N; i++) B[i] = onepole(1, B[i], 1800)
  emit() }
AWK
finish gameOver

# Counting ticks for the score: a sparkly one for stars, a plain one otherwise.
synth scoringStar 0.2 <<'AWK'
BEGIN { init(101)
  bell(0, 2637, 1, 0.05, "1,1,1 2,0.2,0.5"); bell(0.035, 3520, 0.7, 0.06, "1,1,1 2,0.2,0.5")
  for (i = 0; i < 100; i++) B[i] += 0.3 * rnd() * ex(i / SR, 0.001)
  emit() }
AWK
finish scoringStar

synth scoring 0.08 <<'AWK'
BEGIN { init(102)
  for (i = 0; i < N; i++) { t = i / SR
    B[i] = att(t, 0.0005) * (sin(2 * PI * 1760 * t) * ex(t, 0.012) + 0.3 * sin(2 * PI * 3520 * t) * ex(t, 0.006) \
         + 0.3 * rnd() * ex(t, 0.0008)) }
  emit() }
AWK
finish scoring

# Warning: two short beeps.
synth alert 0.4 <<'AWK'
BEGIN { init(111); f = 988
  for (b = 0; b < 2; b++) { s0 = int(b * 0.2 * SR); len = int(0.13 * SR)
    for (j = 0; j < len; j++) { t = j / SR; ph = 2 * PI * f * t
      B[s0 + j] += (sin(ph) + 0.33 * sin(3 * ph) + 0.2 * sin(5 * ph)) * att(t, 0.006) * min(1, (0.13 - t) / 0.012) } }
  emit() }
AWK
finish alert

# Applause: twenty clappers, each clapping a band-passed noise burst at its own pace.
synth aplauds 2.0 <<'AWK'
function g(t) { return min(1, min(t / 0.15, max(0, (DUR - 0.03 - t) / 0.8))) }
BEGIN { init(121)
  for (c = 0; c < 20; c++) { period = 0.14 + 0.09 * rand(); t0 = period * rand()
    while (t0 < DUR - 0.04) {
      if (g(t0) > 0 && rand() < 0.5 + 0.5 * g(t0)) {
        s0 = int(t0 * SR); fc = 900 + 1500 * rand(); amp = (0.5 + 0.5 * rand()) * g(t0)
        fq = 2 * sin(PI * fc / SR); lp = 0; bp = 0
        for (j = 0; j < int(0.03 * SR) && s0 + j < N; j++) { t = j / SR
          x = rnd() * att(t, 0.0008) * ex(t, 0.007)
          lp += fq * bp; hp = x - lp - 0.6 * bp; bp += fq * hp
          B[s0 + j] += amp * (bp + 0.3 * x) } }
      t0 += period * (1 + 0.12 * rnd()) } }
  for (i = 0; i < N; i++) { t = i / SR; B[i] += 0.05 * svf(1, rnd(), 1200, 1.5) * g(t) }
  emit() }
AWK
finish aplauds reverb 30 50 60

# Out of moves: a falling, vowel-like "wah" (a sawtooth through a sweeping filter).
synth OutOfMoves 1.0 <<'AWK'
BEGIN { init(131); ph = 0
  for (i = 0; i < N; i++) { t = i / SR; u = t / DUR
    f = mtof(64 - 7 * u) * (1 + 0.012 * sin(2 * PI * 5.5 * t) * min(1, t / 0.3))
    ph += 2 * PI * f / SR
    x = 0; for (k = 1; k * f < 9000; k++) x += sin(k * ph) / k * min(1, (9000 - k * f) / 1500)
    fc = 300 + 1900 * sin(PI * u ^ 0.43) ^ 2
    y = svf(1, x, fc, 0.25) + 0.15 * LP[1]
    B[i] = y * att(t, 0.04) * (u > 0.75 ? cos(PI / 2 * (u - 0.75) / 0.25) : 1) }
  emit() }
AWK
finish OutOfMoves

# Boom: a low falling thump with a puff of noise, softly saturated.
synth Boom 0.7 <<'AWK'
BEGIN { init(141); ph = 0
  for (i = 0; i < N; i++) { t = i / SR
    f = 42 + 120 * ex(t, 0.045); ph += 2 * PI * f / SR
    y = sin(ph) * ex(t, 0.22) * att(t, 0.002) + 1.5 * onepole(1, rnd(), 500) * ex(t, 0.035)
    B[i] = softclip(1.5 * y) * min(1, (DUR - t) / 0.1) }
  emit() }
AWK
finish Boom

# Black hole: a swirling sweep that falls and grows louder until it is swallowed.
synth black_hole 0.85 <<'AWK'
BEGIN { init(151); p1 = p2 = p3 = 0
  for (i = 0; i < N; i++) { t = i / SR; u = t / DUR
    f = 1500 * (45 / 1500) ^ (u ^ 0.8)
    p1 += 2 * PI * f / SR; p2 += 2 * PI * f * 1.503 / SR; p3 += 2 * PI * f * 0.497 / SR
    tone = sin(p1) + 0.4 * sin(p2) + 0.5 * sin(p3)
    hiss = 0.6 * svf(1, rnd(), min(6000, f * 2.5), 0.5)
    swirl = 1 + 0.25 * sin(2 * PI * (8 + 20 * u) * t)
    B[i] = (0.7 * tone + hiss) * swirl * (0.35 + 0.65 * u ^ 1.5) * att(t, 0.02) \
         * (u > 0.88 ? cos(PI / 2 * (u - 0.88) / 0.12) : 1) }
  emit() }
AWK
finish black_hole

# Coins: a jingle of small metallic strikes.
synth coins 0.6 <<'AWK'
BEGIN { init(161); partials = "1,1,1 1.52,0.6,0.8 2.26,0.4,0.6 3.1,0.2,0.4"
  split("0 0.055 0.1 0.17 0.24 0.3", T, " "); split("1 0.8 0.9 0.6 0.5 0.35", A, " ")
  split("2100 2500 2900 2300 2700 2200", F, " ")
  for (k = 1; k <= 6; k++) bell(T[k], F[k], A[k], 0.09, partials)
  emit() }
AWK
finish coins

# ---------------------------------------------------------------------------
# Music loop: 8 bars at 96 bpm in C major (C Am F G C Em F G) = exactly 20 s.
# Each instrument is rendered as a mono stem; notes that ring past the end wrap
# around to the start, and the reverb is run over two copies, keeping the second,
# so the loop is seamless.
# ---------------------------------------------------------------------------
cat > "$TMP/music.awk" <<'AWK'
BEGIN { DUR = 20; init(7); WRAP = 1; beat = 60 / 96
  split("60 64 67|57 60 64|57 60 65|59 62 67|60 64 67|59 64 67|57 60 65|59 62 67", CH, "|")
  split("48 45 41 43 48 40 41 43", ROOT, " ")
  mel = "0:76:1 1:79:1 2:81:.5 2.5:79:.5 3:76:1 4:72:1 5:76:1 6:74:1.5 7.5:72:.5 " \
        "8:69:1 9:72:1 10:77:1 11:76:.5 11.5:74:.5 12:74:1.5 13.5:71:.5 14:67:2 " \
        "16:76:.5 16.5:79:.5 17:84:1 18:83:.5 18.5:81:.5 19:79:1 20:79:1 21:76:1 22:71:1 23:76:1 " \
        "24:77:1 25:81:1 26:79:.5 26.5:77:.5 27:76:1 28:74:1 29:71:.5 29.5:74:.5 30:67:1 31:71:.5 31.5:74:.5"
  for (bar = 0; bar < 8; bar++) { t0 = bar * 4 * beat; split(CH[bar + 1], c, " ")
    if (PART == "pad") for (k = 1; k <= 3; k++)
      note(t0, mtof(c[k]), 0.09, "1,1,1 1.003,0.6,1 2,0.15,1", 0, 0.4, 4 * beat, 0.6)
    if (PART == "arp") { split("1 2 3 2 1 2 3 2", pat, " ")
      for (e = 0; e < 8; e++) note(t0 + e * beat / 2, 2 * mtof(c[pat[e + 1]]), 0.35 - 0.1 * (e % 2),
                                   "1,1,1 2,0.5,0.4 3,0.2,0.25 4,0.1,0.15", 0.22, 0.003, 99, 0) }
    if (PART == "bass") for (h = 0; h < 2; h++)
      note(t0 + 2 * h * beat, mtof(ROOT[bar + 1] + (h ? 7 : 0)), 0.5, "1,1,1 2,0.45,0.6 3,0.18,0.4", 0.5, 0.008, 2 * beat - 0.05, 0.08)
    if (PART == "drums") for (b = 0; b < 4; b++) {
      if (b % 2 == 0) kick(t0 + b * beat)
      hat(t0 + (b + 0.5) * beat) } }
  if (PART == "mel") { n = split(mel, ev, " ")
    for (k = 1; k <= n; k++) { split(ev[k], p, ":")
      note(p[1] * beat, mtof(p[2]), 0.5, "1,1,1 2,0.25,0.35 3,0.08,0.25", 0.45, 0.004, p[3] * beat + 0.3, 0.25) } }
  emit() }
function kick(t0,   j, s0, t, ph, idx) { s0 = int(t0 * SR); ph = 0
  for (j = 0; j < int(0.3 * SR); j++) { t = j / SR; ph += 2 * PI * (50 + 50 * ex(t, 0.03)) / SR
    idx = (s0 + j) % N; B[idx] += 0.5 * sin(ph) * att(t, 0.002) * ex(t, 0.08) } }
function hat(t0,   j, s0, t, x, idx) { s0 = int(t0 * SR)
  for (j = 0; j < int(0.12 * SR); j++) { t = j / SR; x = rnd()
    idx = (s0 + j) % N; B[idx] += 0.06 * (x - onepole(9, x, 6000)) * att(t, 0.001) * ex(t, 0.02) } }
AWK

parts=(pad arp bass mel drums)
for part in "${parts[@]}"; do
  awk -v SR="$SR" -v DUR=20 -v PART="$part" -v SCALE=0.2 -f "$TMP/lib.awk" -f "$TMP/music.awk" > "$TMP/m_$part.dat" &
done
wait
for part in "${parts[@]}"; do
  sox -R "$TMP/m_$part.dat" -e floating-point -b 32 "$TMP/m_$part.wav"
done
loop_samples=$((20 * SR))
# Stems in order pad arp bass mel drums -> stereo with gentle panning.
sox -R -M "$TMP"/m_{pad,arp,bass,mel,drums}.wav -e floating-point -b 32 "$TMP/m_stereo.wav" \
  remix 1v0.45,2v0.75,3v0.6,4v0.62,5v0.5 1v0.75,2v0.45,3v0.6,4v0.55,5v0.55
sox -R "$TMP/m_stereo.wav" "$TMP/m_stereo.wav" -e floating-point -b 32 "$TMP/m_twice.wav" \
  reverb 40 50 70 100 10 -4 trim "${loop_samples}s" "${loop_samples}s" gain -n -3
sox -R "$TMP/m_twice.wav" -C 3 "$TMP/music.ogg"
mv -f "$TMP/music.ogg" "$OUT/music.ogg"

written=("$OUT"/*.wav "$OUT"/*.ogg)
echo "make-sounds: wrote ${#written[@]} files to $OUT ($(du -sh "$OUT" | cut -f1))"
