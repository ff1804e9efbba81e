#!/bin/sh
# Plays career levels 1 to 20 and a free-mode run with the bot (tests/bot/play_level.sh, the
# same runs as ctest's bot.* tests), JOBS at a time, and prints their results as the table of
# docs/levels.md: level, task, time allowed, time the bot needed, kills, coins, health left.
#   tools/bot-table.sh [EMBERWING] [JOBS]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build/emberwing}
jobs=${2:-2}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for what in $(seq 1 20) free; do echo "$what"; done |
  xargs -P "$jobs" -I{} sh -c "'$here/tests/bot/play_level.sh' {} '$game' >'$out/{}.txt' 2>&1"
echo "| level | task | time allowed | time needed | kills | coins | health left | result |"
echo "|---|---|---|---|---|---|---|---|"
for what in $(seq 1 20) free; do
  line=$(grep -h '^bot result: ' "$out/$what.txt" | head -1)
  if [ -z "$line" ]; then
    echo "| $what | (no result) | | | | | | lost |"
    continue
  fi
  # bot result: level 2 won in 83 s of 240 s; kills 3, coins 412, health 80 of 100; task: ...
  echo "$line" | sed 's/ of 0 s;/ of - s;/' | perl -ne 'print "| $2 | $10 | $5 s | $4 s | $6 | $7 | $8 of $9 | $3 |\n" =~ s/\| - s \|/| no countdown |/r if /^bot result: (level )?(\d+|free mode) (won|lost) in (-?\d+) s of (\d+|-) s; kills (\d+), coins (-?\d+), health (\d+) of (\d+); task: (.*)$/'
done
