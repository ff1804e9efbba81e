#!/bin/sh
# One bot run: plays a career level (1..20) or free mode ("free") headless at fixed 1/60 s
# frames on a fresh data folder (seed 7, or $BOT_SEED), and passes when the bot's result line says it won: the level
# won within its time, or free mode ended by its time with at least one kill.
#   play_level.sh LEVEL|free EMBERWING
set -u
what=$1
game=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$what" = free ]; then
  start="--mode free"
  limit=1300
else
  start="--mode career --level $what"
  limit=1600
fi
# The game-seconds cap only stops a run whose bot never reaches an end panel.
# shellcheck disable=SC2086
"$game" --headless --fast --no-ads --seed "${BOT_SEED:-7}" --data-dir "$work" $start --autoplay --game-seconds "$limit" \
  >"$work/out.txt" 2>&1
code=$?
grep '^bot result: ' "$work/out.txt" || { echo "no result line (exit $code); the run's last lines:"; tail -20 "$work/out.txt"; }
if [ "$code" -ne 0 ] || ! grep -q '^bot result: .* won in ' "$work/out.txt"; then
  echo "FAILED: $what (exit $code)"
  grep 'bot: ' "$work/out.txt" | tail -15
  exit 1
fi
