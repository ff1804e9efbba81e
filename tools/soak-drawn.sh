#!/usr/bin/env bash
# A long drawn run with its memory watched: the real game, drawn in a window on SDL's offscreen
# driver in real time (two llvmpipe threads, OpenAL's null device so the sound runs as on a
# player's machine), the bot playing free mode, resident memory sampled every 10 s.
#
#   tools/soak-drawn.sh MINUTES [EMBERWING] [CSV]
#
# EMBERWING defaults to build/emberwing, CSV to soak-drawn.csv (columns: seconds since the start,
# resident MB, run number). Prints the first, last and peak resident memory and the slope in MB
# per minute after the first minute (a least-squares line through the samples), for each run. The
# first sample is taken 10 s into a run.
# Free mode ends after 20 minutes of play (the bot then quits the game); a longer soak starts
# another run, and a run's figures are its own.
set -euo pipefail

minutes=${1:?usage: tools/soak-drawn.sh MINUTES [EMBERWING] [CSV]}
game=${2:-build/emberwing}
csv=${3:-soak-drawn.csv}
[[ -x $game ]] || { echo "soak-drawn: $game is not a program" >&2; exit 2; }
data=$(mktemp -d "${TMPDIR:-/tmp}/soak-drawn.XXXXXX")
trap 'rm -rf "$data"; [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null || true' EXIT

export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 ALSOFT_DRIVERS=null
seconds=$((minutes * 60))
start=$(date +%s)
echo "seconds,rss_mb,run" >"$csv"
run=0
while (($(date +%s) - start < seconds)); do
  run=$((run + 1))
  left=$((seconds - ($(date +%s) - start)))
  "$game" --mode free --creature 0 --autoplay --no-ads --seed 7 --data-dir "$data" --game-seconds "$left" \
    >"$data/run$run.log" 2>&1 &
  pid=$!
  # The first sample 10 s in, the game scene up; then every 10 s.
  while sleep 10 && kill -0 "$pid" 2>/dev/null && (($(date +%s) - start < seconds)); do
    kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [[ -n $kb ]] && echo "$(($(date +%s) - start)),$(awk -v k="$kb" 'BEGIN {printf "%.1f", k / 1024}'),$run" >>"$csv"
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  else
    wait "$pid" || echo "soak-drawn: run $run exited with $?: $(tail -n 1 "$data/run$run.log")" >&2
  fi
  pid=
done

awk -F, 'NR > 1 {
    r = $3; t[r, ++n[r]] = $1; m[r, n[r]] = $2
    if (!(r in first)) { first[r] = $2; t0[r] = $1 }
    last[r] = $2; if ($2 > peak[r]) peak[r] = $2
    if ($1 - t0[r] >= 60) { x = ($1 - t0[r]) / 60; k[r]++; sx[r] += x; sy[r] += $2; sxx[r] += x * x; sxy[r] += x * $2 }
  }
  END {
    for (r = 1; r in first; r++) {
      slope = "n/a"
      d = k[r] * sxx[r] - sx[r] * sx[r]
      if (k[r] > 1 && d > 0) slope = sprintf("%+.3f", (k[r] * sxy[r] - sx[r] * sy[r]) / d)
      printf "run %d: %d samples over %.1f min; first %.1f MB, last %.1f MB, peak %.1f MB; slope after the first minute %s MB/min\n",
             r, n[r], (t[r, n[r]] - t0[r]) / 60, first[r], last[r], peak[r], slope
    }
  }' "$csv"
