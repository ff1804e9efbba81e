#!/bin/sh
# The bot's rounds in one process: from the menu (a fresh save) it walks Play, Select, Career and
# Level 1 into the tutorial, then goes on by the end panels' Next buttons through levels 2 and 3.
# Passes when the three result lines come in that order, each round won, each game scene a fresh
# load, and the exit code is 0.
#   play_rounds.sh EMBERWING
set -u
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The game-seconds cap only stops a run whose bot never reaches its last end panel.
"$game" --headless --fast --no-ads --seed 7 --data-dir "$work" --scene 1 --autoplay-rounds 3 --timings \
  --game-seconds 900 >"$work/out.txt" 2>&1
code=$?
fail() {
  echo "FAILED: $1 (exit $code)"
  grep '^bot result: \|^timing: scene\|next round' "$work/out.txt"
  grep 'bot: ' "$work/out.txt" | tail -15
  exit 1
}
results=$(grep '^bot result: ' "$work/out.txt")
echo "$results"
[ "$code" -eq 0 ] || fail "the run did not end well"
[ "$(echo "$results" | sed -n 's/^bot result: level \([0-9]*\) won in .*/\1/p' | tr '\n' ' ')" = "1 2 3 " ] ||
  fail "not levels 1, 2 and 3 won in turn"
# Level 1 from the menu's button, levels 2 and 3 from the end panels': three loads of the game scene.
[ "$(grep -c '^timing: scene 2 live' "$work/out.txt")" -eq 3 ] || fail "not three game scenes gone live"
