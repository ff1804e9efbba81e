#!/usr/bin/env bash
# A long drawn run with its memory watched: the real game, drawn in a window on SDL's offscreen
# driver in real time (two llvmpipe threads, OpenAL's null device so the sound runs as on a
# player's machine), one process for the whole time. The bot plays from the splash on: through
# the menu into the career, level after level by the end panels' Next (Restart when it loses),
# Home after the last level, and then free mode from the menu, round after round
# (--autoplay-rounds), so every kind of scene change is in the run. Resident memory is sampled
# every 10 s.
#
#   tools/soak-drawn.sh MINUTES [EMBERWING] [CSV]
#
# EMBERWING defaults to build/emberwing, CSV to soak-drawn.csv (columns: seconds since the start,
# resident MB, rounds ended, scene changes so far, the scene live now). Prints each round's
# result line with its mean and peak resident memory, the rounds and scene changes, the first,
# last and peak resident memory and the slope in MB per minute after the first minute (a
# least-squares line through the samples). The first sample is taken 10 s in.
set -euo pipefail

minutes=${1:?usage: tools/soak-drawn.sh MINUTES [EMBERWING] [CSV]}
game=${2:-build/emberwing}
csv=${3:-soak-drawn.csv}
[[ -x $game ]] || { echo "soak-drawn: $game is not a program" >&2; exit 2; }
data=$(mktemp -d "${TMPDIR:-/tmp}/soak-drawn.XXXXXX")
trap 'rm -rf "$data"; [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null || true' EXIT

export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 ALSOFT_DRIVERS=null
seconds=$((minutes * 60))
log=$data/game.log
start=$(date +%s)
echo "seconds,rss_mb,rounds,scene_changes,scene" >"$csv"
# --timings prints a line each time a scene goes live ("timing: scene 2 live ..."); the first is
# the splash at start, not a change.
"$game" --autoplay-rounds 1000000 --no-ads --seed 7 --timings --data-dir "$data" --game-seconds "$seconds" \
  >"$log" 2>&1 &
pid=$!
while sleep 10 && kill -0 "$pid" 2>/dev/null && (($(date +%s) - start < seconds)); do
  kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [[ -n $kb ]] || continue
  read -r rounds changes scene < <(awk '/^bot result: / {r++} /^timing: scene [0-9]+ live/ {s++; n = $3}
                                        END {printf "%d %d %d\n", r, (s > 0 ? s - 1 : 0), n}' "$log")
  echo "$(($(date +%s) - start)),$(awk -v k="$kb" 'BEGIN {printf "%.1f", k / 1024}'),$rounds,$changes,$scene" >>"$csv"
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" 2>/dev/null || true
else
  code=0
  wait "$pid" || code=$?
  # --game-seconds ends the run with the last round unfinished; anything else is worth a look.
  (($(date +%s) - start >= seconds - 20)) || echo "soak-drawn: the game exited early with $code: $(tail -n 1 "$log")" >&2
fi
pid=

# Each round's result line with the memory while it was played (the samples taken after the
# round before had ended): the same level or mode played again should stand where it stood.
awk -F, 'FNR == NR { if ($0 ~ /^bot result: /) line[++r] = $0; next }
  FNR > 1 { i = $3 + 1; n[i]++; s[i] += $2; if ($2 > p[i]) p[i] = $2 }
  END {
    for (i = 1; i in line || i in n; i++) {
      m = i in n ? sprintf("mean %.1f MB, peak %.1f MB over %d samples", s[i] / n[i], p[i], n[i]) : "no samples"
      printf "round %d: %s; %s\n", i, i in line ? line[i] : "(not ended)", m
    }
  }' "$log" "$csv"
awk -F, 'NR > 1 {
    t[++n] = $1; if (n == 1) { first = $2; t0 = $1 }
    last = $2; if ($2 > peak) peak = $2; rounds = $3; changes = $4
    if ($1 - t0 >= 60) { x = ($1 - t0) / 60; k++; sx += x; sy += $2; sxx += x * x; sxy += x * $2 }
  }
  END {
    if (n == 0) { print "no samples"; exit 1 }
    slope = "n/a"
    d = k * sxx - sx * sx
    if (k > 1 && d > 0) slope = sprintf("%+.3f", (k * sxy - sx * sy) / d)
    printf "one process: %d samples over %.1f min; %d rounds ended, %d scene changes\n", n, (t[n] - t0) / 60, rounds, changes
    printf "memory: first %.1f MB, last %.1f MB, peak %.1f MB; slope after the first minute %s MB/min\n", first, last, peak, slope
  }' "$csv"
