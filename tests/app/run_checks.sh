#!/usr/bin/env bash
# Runs the game binary the way a player or CI would and checks what it does.
# Usage: run_checks.sh <check> <path to emberwing>
set -euo pipefail
check=$1
game=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case "$check" in
  runs_splash_then_menu)
    # Three seconds of play load the splash scene, then the menu after one second, and exit 0.
    "$game" --headless --game-seconds 3 --fast --data-dir "$work/data" 2>"$work/err"
    grep -qx 'scene "splash" is live' "$work/err" || { cat "$work/err"; echo "splash never went live"; exit 1; }
    grep -qx 'scene "menu" is live' "$work/err" || { cat "$work/err"; echo "menu never went live"; exit 1; }
    ;;
  refuses_bad_scene)
    # A scene with an unknown field: one line naming the file, the object and the field; exit non-zero.
    src=$(dirname "$0")/../../content
    cp -r "$src" "$work/content"
    sed -i 's/"type": "SplashLoading"/"type": "SplashLoading", "dleay": 2/' "$work/content/scenes/splash.scene.json"
    set +e
    "$game" --headless --game-seconds 3 --fast --content "$work/content" --data-dir "$work/data" 2>"$work/err"
    code=$?
    set -e
    [ "$code" -ne 0 ] || { echo "exit code was 0"; exit 1; }
    lines=$(grep -c . "$work/err" || true)
    [ "$lines" -eq 1 ] || { cat "$work/err"; echo "expected one line, got $lines"; exit 1; }
    grep -q 'splash.scene.json' "$work/err" && grep -q '"SplashLoading"' "$work/err" && grep -q '"dleay"' "$work/err" ||
      { cat "$work/err"; echo "the line does not name the file, the object and the field"; exit 1; }
    ;;
  starts_a_game_from_the_command_line)
    # --mode/--level/--creature go straight to the game scene, with no content error; a mode
    # that is neither career nor free is refused.
    "$game" --headless --mode career --level 2 --creature 1 --game-seconds 1 --fast --data-dir "$work/data" 2>"$work/err"
    grep -qx 'scene "game" is live' "$work/err" || { cat "$work/err"; echo "the game scene never went live"; exit 1; }
    if grep -Eiq 'error|warning' "$work/err"; then cat "$work/err"; echo "the game start logged a problem"; exit 1; fi
    if "$game" --headless --mode arcade --game-seconds 1 --fast --data-dir "$work/data" 2>"$work/err"; then
      echo "--mode arcade was accepted"; exit 1
    fi
    ;;
  plays_an_input_script)
    # The fire-breath demo presses its buttons when they take presses (no warning); a script
    # with a step that does nothing is refused with one line naming the file and the step. No
    # adverts: the advert network's own lines may report a network error now and then.
    src=$(dirname "$0")/../../content
    "$game" --headless --no-ads --mode free --creature 0 --input-script "$src/demos/fire_breath.input.json" --game-seconds 3.5 --fast \
      --data-dir "$work/data" 2>"$work/err"
    if grep -Eiq 'error|warning' "$work/err"; then cat "$work/err"; echo "the script's presses went wrong"; exit 1; fi
    printf '{"steps": [{"at": 1}]}' >"$work/bad.json"
    set +e
    "$game" --headless --mode free --input-script "$work/bad.json" --game-seconds 1 --fast --data-dir "$work/data" 2>"$work/err"
    code=$?
    set -e
    [ "$code" -eq 2 ] || { cat "$work/err"; echo "exit code was $code, not 2"; exit 1; }
    grep -q 'bad.json: step 0' "$work/err" || { cat "$work/err"; echo "the line does not name the file and step"; exit 1; }
    ;;
  replays_a_recorded_run)
    # A real-time run recorded with the take-off demo replays, headless and fast, to the hash it
    # ended in; a record made on other content is refused with one line and exit code 64.
    "$game" --headless --mode free --creature 0 --autoplay --game-seconds 4 --record "$work/run.txt" \
      --data-dir "$work/data" >"$work/out" 2>"$work/err"
    recorded=$(grep -x 'state hash: [0-9a-f]*' "$work/out") || { cat "$work/out" "$work/err"; echo "no state hash after recording"; exit 1; }
    "$game" --headless --fast --replay "$work/run.txt" >"$work/out" 2>"$work/err"
    replayed=$(grep -x 'state hash: [0-9a-f]*' "$work/out") || { cat "$work/out" "$work/err"; echo "no state hash after replaying"; exit 1; }
    [ "$recorded" = "$replayed" ] || { echo "recorded $recorded, replayed $replayed"; exit 1; }
    sed 's/^content .*/content 0123456789abcdef/' "$work/run.txt" >"$work/other.txt"
    set +e
    "$game" --headless --fast --replay "$work/other.txt" >"$work/out" 2>"$work/err"
    code=$?
    set -e
    [ "$code" -eq 64 ] || { cat "$work/err"; echo "exit code was $code, not 64"; exit 1; }
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q 'other content' "$work/err" || { cat "$work/err"; echo "not one line about other content"; exit 1; }
    ;;
  plays_without_adverts)
    # --no-ads switches the advert network off for the run; the game plays on.
    "$game" --headless --no-ads --mode free --game-seconds 3 --fast --data-dir "$work/data" 2>"$work/err"
    grep -qx 'adverts are switched off: none will be shown' "$work/err" || { cat "$work/err"; echo "adverts were not switched off"; exit 1; }
    grep -qx 'scene "game" is live' "$work/err" || { cat "$work/err"; echo "the game scene never went live"; exit 1; }
    if "$game" --headless --game-seconds 1 --fast --data-dir "$work/data" 2>"$work/err" && grep -q 'switched off' "$work/err"; then
      echo "adverts were off without --no-ads"; exit 1
    fi
    ;;
  refuses_bad_command_line_values)
    # A value the content does not hold, or one that is no value at all: one line naming the
    # flag, the value and what is valid, exit code 64, and nothing saved.
    while IFS='|' read -r args expect; do
      set +e
      # shellcheck disable=SC2086
      "$game" --headless --game-seconds 1 --fast --data-dir "$work/data" $args 2>"$work/err"
      code=$?
      set -e
      [ "$code" -eq 64 ] || { cat "$work/err"; echo "$args: exit code was $code, not 64"; exit 1; }
      lines=$(grep -c . "$work/err" || true)
      [ "$lines" -eq 1 ] || { cat "$work/err"; echo "$args: expected one line, got $lines"; exit 1; }
      grep -qF -- "$expect" "$work/err" || { cat "$work/err"; echo "$args: the line does not say '$expect'"; exit 1; }
      [ "$(wc -c <"$work/err")" -lt 200 ] || { cat "$work/err"; echo "$args: the line is too long"; exit 1; }
    done <<'CASES'
--mode career --level 99|--level 99: no such level; the career has levels 1 to 20
--level 0|--level 0: no such level; the career has levels 1 to 20
--mode free --creature 42|--creature 42: no such creature; the creatures are 0 to 3
--creature -1|--creature -1: no such creature; the creatures are 0 to 3
--level abc|--level
--scene 7|--scene
--frames 0|--frames
--bogus|--bogus
CASES
    # The refused creature was not saved: a plain start afterwards plays creature 0 without a problem.
    "$game" --headless --scene 2 --game-seconds 1 --fast --data-dir "$work/data" 2>"$work/err"
    if grep -Eiq 'error|warning' "$work/err"; then cat "$work/err"; echo "the start after a refusal logged a problem"; exit 1; fi
    ;;
  drawn_run_keeps_memory_flat)
    # Drawing offscreen as fast as the machine goes never lets frames pile up in the driver: the
    # peak memory of a run six times as long stays within a few megabytes, and a real-time
    # offscreen run (nothing paces its swaps) still ends on time.
    peak() {
      SDL_VIDEODRIVER=offscreen "$game" --scene 1 --fast --frames "$1" --data-dir "$work/data" 2>/dev/null &
      local pid=$! hwm=0 v
      while kill -0 "$pid" 2>/dev/null; do
        v=$(awk '/VmHWM/{print $2}' "/proc/$pid/status" 2>/dev/null || true)
        [ -n "$v" ] && hwm=$v
        sleep 0.05
      done
      wait "$pid"
      echo $((hwm / 1024))
    }
    short=$(peak 60)
    long=$(peak 360)
    [ $((long - short)) -lt 40 ] || { echo "peak memory grew from $short MB to $long MB over 300 more frames"; exit 1; }
    SDL_VIDEODRIVER=offscreen timeout 60 "$game" --scene 1 --game-seconds 2 --data-dir "$work/data" 2>"$work/err" ||
      { cat "$work/err"; echo "a real-time offscreen run of 2 s did not end within a minute"; exit 1; }
    ;;
  prints_recorded_events)
    # A game played, then --events: the summary names the level-start event the game recorded.
    "$game" --headless --mode free --game-seconds 1 --fast --data-dir "$work/data" 2>/dev/null
    "$game" --events --data-dir "$work/data" >"$work/out"
    grep -q 'events in 1 sessions' "$work/out" && grep -q 'level_startLevel1' "$work/out" ||
      { cat "$work/out"; echo "the summary does not show the run's events"; exit 1; }
    ;;
  prints_the_events_of_a_career_way)
    # The way of a player as scripted clicks from the splash: play, confirm the creature,
    # career, level 3 (its flight to the ruined tower won), next, level 4 started. --events then
    # prints exactly those events, in order, as the last session. Level 3 is open in the save
    # (the store's documented table, docs/save-format.md) as two won levels would leave it.
    "$game" --headless --fast --frames 1 --data-dir "$work/data" 2>/dev/null
    sqlite3 "$work/data/prefs.sqlite3" "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES('lvlunlock', 1, 3)"
    cat >"$work/way.json" <<'STEPS'
{"steps": [
 {"at": 2.5, "press": "Canvas/ChangenameBox/Window/CloseButton"},
 {"at": 3.0, "press": "Canvas/MainMenuPanel/PlayButton"},
 {"at": 3.5, "press": "Canvas/PlayerSelectionPanel/SelectButton"},
 {"at": 4.0, "press": "Canvas/ModeSelectionPanel/CareerButton"},
 {"at": 4.5, "press": "Canvas/LevelSelectionPanel/Grid/Level3"},
 {"at": 7.0, "press": "HUD/StartObjectivePanel/OkButton"},
 {"at": 7.2, "press": "HUD/AbilityButtons/FlyButton"},
 {"at": 8.4, "hold": "Vertical", "value": 1},
 {"at": 13.4, "hold": "Vertical", "value": 0},
 {"at": 30.0, "press": "HUD/LevelCompletePanel/NextLevelButton"}
]}
STEPS
    "$game" --headless --fast --seed 1 --no-ads --input-script "$work/way.json" --game-seconds 33 --data-dir "$work/data" 2>"$work/err"
    if grep -q 'no active button' "$work/err"; then cat "$work/err"; echo "a click of the way found no button"; exit 1; fi
    "$game" --events --data-dir "$work/data" >"$work/out"
    grep -q ': 7 events in 1 sessions$' "$work/out" || { cat "$work/out"; echo "not the way's 7 events in one session"; exit 1; }
    sed -n '/^last session/,$p' "$work/out" | awk 'NR > 1 {print $3}' >"$work/names"
    printf '%s\n' PlayBtn_clicked OnSelectPlayer_clicked OnCareerMode_clicked level_startLevel3 level_endLevel3 \
      LevelComplete_NextBtnLevel3 level_startLevel4 >"$work/expected"
    diff "$work/expected" "$work/names" || { cat "$work/out"; echo "the last session is not the way's sequence"; exit 1; }
    ;;
  headless_run_is_quiet)
    # Headless there is no sound device: the game plays silently and says nothing about sound (a
    # fixed seed, so the advert network's chosen share of failed loads logs nothing here).
    "$game" --headless --game-seconds 3 --fast --seed 1 --data-dir "$work/data" 2>"$work/err"
    if grep -Eiq 'error|warning|alsa|al lib|openal|sound' "$work/err"; then
      cat "$work/err"; echo "a headless run logged a sound problem"; exit 1
    fi
    ;;
  plays_through_a_device)
    # A played run (a window, drawn offscreen here) with a device to play on (OpenAL Soft's null
    # driver stands in for a sound card): the device opens, so the game says nothing about sound,
    # as it would warn if it could not.
    ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen "$game" --game-seconds 2 --fast --seed 1 --data-dir "$work/data" 2>"$work/err"
    if grep -Eiq 'error|warning|sound' "$work/err"; then cat "$work/err"; echo "the device did not open"; exit 1; fi
    grep -qx 'scene "menu" is live' "$work/err" || { cat "$work/err"; echo "menu never went live"; exit 1; }
    ;;
  keeps_garbage_save_aside)
    # A garbage save file: the game starts, keeps the garbage beside a new store, and logs one
    # line naming both files.
    mkdir -p "$work/data"
    for _ in $(seq 200); do printf 'garbage, not a save file\n'; done >"$work/data/prefs.sqlite3"
    cp "$work/data/prefs.sqlite3" "$work/garbage"
    set +e
    "$game" --headless --game-seconds 1 --fast --data-dir "$work/data" 2>"$work/err"
    code=$?
    set -e
    [ "$code" -eq 0 ] || { cat "$work/err"; echo "exit code was $code"; exit 1; }
    kept=("$work"/data/prefs.sqlite3.damaged-*)
    [ "${#kept[@]}" -eq 1 ] && [ -f "${kept[0]}" ] || { ls -la "$work/data"; echo "expected one kept file"; exit 1; }
    cmp -s "${kept[0]}" "$work/garbage" || { echo "the kept file differs from the garbage"; exit 1; }
    [ "$(head -c 15 "$work/data/prefs.sqlite3")" = "SQLite format 3" ] || { echo "no new store"; exit 1; }
    naming=$(grep -F "\"$work/data/prefs.sqlite3\"" "$work/err" | grep -cF "\"${kept[0]}\"" || true)
    mentions=$(grep -cF "prefs.sqlite3" "$work/err" || true)
    [ "$naming" -eq 1 ] && [ "$mentions" -eq 1 ] ||
      { cat "$work/err"; echo "expected one line naming both files"; exit 1; }
    ;;
  screenshot_of_landscape)
    # Two seconds of the game scene drawn offscreen: a PNG of 1280x720.
    "$game" --scene 2 --screenshot "$work/shot.png" --game-seconds 2 --data-dir "$work/data" 2>"$work/err" ||
      { cat "$work/err"; echo "the run failed"; exit 1; }
    [ -s "$work/shot.png" ] || { cat "$work/err"; echo "no picture written"; exit 1; }
    head -c 24 "$work/shot.png" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a0000000d4948445200000500000002d0' ||
      { echo "not a 1280x720 PNG"; exit 1; }
    ;;
  screenshot_of_a_run_that_ends_itself)
    # The bot wins level 3 (a short flight) long before the planned 600 s: the picture is of the frame it ended on.
    "$game" --mode career --level 3 --autoplay --fast --no-ads --seed 7 --screenshot "$work/won.png" --game-seconds 600 \
      --data-dir "$work/data" >"$work/out" 2>"$work/err" || { cat "$work/out" "$work/err"; echo "the run failed"; exit 1; }
    grep -q '^bot result: level 3 won' "$work/out" || { cat "$work/out"; echo "the bot did not win"; exit 1; }
    [ -s "$work/won.png" ] || { cat "$work/err"; echo "no picture written"; exit 1; }
    ;;
  says_no_display)
    # No display server and no offscreen driver asked for: one clear line and exit code 3.
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --game-seconds 1 --data-dir "$work/data" 2>"$work/err"
    code=$?
    set -e
    [ "$code" -eq 3 ] || { cat "$work/err"; echo "exit code was $code, not 3"; exit 1; }
    grep -q 'no display' "$work/err" && grep -q -- '--headless' "$work/err" ||
      { cat "$work/err"; echo "the message does not say there is no display and what to do"; exit 1; }
    ;;
  *) echo "unknown check $check"; exit 2 ;;
esac
echo "1 passed, 0 failed"
