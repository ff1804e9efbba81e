#!/usr/bin/env bash
# Runs the libFuzzer targets (fuzz/) for as long as asked, each seeded from content/ (the
# command line from fuzz/seeds/).
# Usage: tools/fuzz.sh [--build DIR] [--seconds N] [TARGET...]
#   --build DIR   the sanitized build holding the fuzzers (default: build/sanitized, which the
#                 normal test build makes; or any build configured with -DEMBERWING_FUZZ=ON)
#   --seconds N   seconds per target (default 600)
#   TARGET        SceneFuzzer, SettingsFuzzer, ...; default: all of them, one after another
# A crash, a hang (over 25 s for one input), a leak or a sanitizer report stops the target,
# leaves the input in DIR/fuzz-findings/ and makes this script fail. The corpus each target
# grows is kept in DIR/fuzz-corpus/<target> for the next run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/sanitized"
seconds=600
targets=()
while (($#)); do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all=(SceneFuzzer SettingsFuzzer ControllerFuzzer RigFuzzer PictureFuzzer RecipeFuzzer TerrainFuzzer NavCacheFuzzer SaveFuzzer
  CommandLineFuzzer)
((${#targets[@]})) || targets=("${all[@]}")
content="$root/content"
: "${LSAN_OPTIONS:=suppressions=$root/tools/sanitizers/lsan.supp:print_suppressions=0}"
: "${UBSAN_OPTIONS:=print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS UBSAN_OPTIONS

# The seed files of a target: the content files of its kind.
seed() {
  local target=$1 dir=$2
  mkdir -p "$dir"
  case "$target" in
    SceneFuzzer) find "$content/scenes" "$content/prefabs" -name '*.json' ! -name build.json -exec cp {} "$dir/" \; ;;
    SettingsFuzzer) cp "$content/settings.json" "$dir/" ;;
    ControllerFuzzer) cp "$content"/animation/*.json "$dir/" ;;
    RigFuzzer) cp "$content"/creatures/*.json "$dir/" ;;
    PictureFuzzer) cp "$content"/ui/pictures/*.json "$dir/" ;;
    RecipeFuzzer) cp "$content"/audio/recipes/*.json "$dir/" ;;
    TerrainFuzzer) cp "$content"/terrain/*.json "$dir/" ;;
    # Command lines of the README's and the tests' kind, one word per line.
    CommandLineFuzzer) cp "$root"/fuzz/seeds/CommandLineFuzzer/* "$dir/" ;;
    NavCacheFuzzer | SaveFuzzer)
      # A navigation cache and a save file as the game writes them: one short run makes both.
      local data
      data=$(mktemp -d)
      "$build/emberwing" --headless --fast --mode free --game-seconds 1 --data-dir "$data" >/dev/null 2>&1 || true
      if [ "$target" = SaveFuzzer ]; then
        [ -f "$data/prefs.sqlite3" ] && cp "$data/prefs.sqlite3" "$dir/"
      else
        find "$data" -name '*.navmesh' -exec cp {} "$dir/" \;
      fi
      printf 'EWNAVMSH' >"$dir/magic"
      rm -rf "$data" ;;
    *) echo "unknown fuzz target $target" >&2; return 2 ;;
  esac
}

failed=0
for target in "${targets[@]}"; do
  bin="$build/fuzz/$target"
  [ -x "$bin" ] || { echo "$bin is missing: build with -DEMBERWING_FUZZ=ON (or the sanitized test build)" >&2; exit 2; }
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings"
  seeds=$(mktemp -d)
  mkdir -p "$corpus" "$findings"
  seed "$target" "$seeds"
  echo "fuzzing $target for ${seconds}s"
  if ! "$bin" "$corpus" "$seeds" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=3072 \
       -artifact_prefix="$findings/$target-" -print_final_stats=1 >"$build/fuzz-$target.log" 2>&1; then
    tail -n 60 "$build/fuzz-$target.log"
    echo "$target: a finding; the input is in $findings/" >&2
    failed=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/fuzz-$target.log" | tail -n 2 || true
  fi
  rm -rf "$seeds"
done
exit "$failed"
