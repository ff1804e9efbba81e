#!/usr/bin/env bash
# Bad content of every kind that once escaped the loader: the game must refuse it with exit 2
# and one readable line (naming the file; no library tag, no endless path), never abort.
# Usage: bad_content.sh <case> <path to emberwing>
set -euo pipefail
case_name=$1
game=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$(dirname "$0")/../../content" "$work/content"
settings="$work/content/settings.json"

# A one-object scene file with this component, started with --scene-file.
scene_with() {
  printf '{"name":"bad","objects":[{"name":"Thing","components":[%s]}]}\n' "$1" >"$work/content/scenes/bad.scene.json"
}
long_name=$(printf 'x%.0s' $(seq 5000))
mentions="$work/content/scenes/bad.scene.json"
args=(--scene-file "$work/content/scenes/bad.scene.json")

case "$case_name" in
  settings_number_overflow) sed -i 's/"fixedStep": 0.02/"fixedStep": 1e999/' "$settings"; mentions=settings.json; args=() ;;
  settings_zero_step) sed -i 's/"fixedStep": 0.02/"fixedStep": 0/' "$settings"; mentions=time.fixedStep; args=() ;;
  settings_negative_step) sed -i 's/"fixedStep": 0.02/"fixedStep": -0.02/' "$settings"; mentions=time.fixedStep; args=() ;;
  settings_huge_step) sed -i 's/"fixedStep": 0.02/"fixedStep": 1e39/' "$settings"; mentions=time.fixedStep; args=() ;;
  settings_wrapping_tile_size)
    # 2^32 + 16: read as a 32-bit int it would wrap around to 16.
    sed -i 's/"tileSize": 128/"tileSize": 4294967312/' "$settings"; mentions=navigation.tileSize; args=() ;;
  settings_thread_count) sed -i 's/"buildThreads": 0/"buildThreads": 190/' "$settings"; mentions=navigation.buildThreads; args=() ;;
  long_controller_name) scene_with "{\"type\":\"Animator\",\"controller\":\"$long_name\"}" ;;
  long_rig_name) scene_with "{\"type\":\"CreatureRig\",\"rig\":\"$long_name\"}" ;;
  long_prefab_name)
    printf '{"name":"bad","objects":[{"prefab":"%s"}]}\n' "$long_name" >"$work/content/scenes/bad.scene.json" ;;
  deep_children)
    # Twenty thousand objects, each the only child of the one before.
    open=$(printf '{"name":"n","children":[%.0s' $(seq 20000))
    close=$(printf ']}%.0s' $(seq 20000))
    printf '{"name":"bad","objects":[%s%s]}\n' "$open" "$close" >"$work/content/scenes/bad.scene.json" ;;
  vegetation_count) scene_with '{"type":"Vegetation","trees":100000000}' ;;
  count_that_wraps) scene_with '{"type":"Vegetation","rocks":4294967376}' ;;
  number_too_large_for_a_float) scene_with '{"type":"Vegetation","treeLine":1e39}' ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac

set +e
timeout 60 "$game" --headless --fast --game-seconds 1 --content "$work/content" --data-dir "$work/data" "${args[@]}" \
  >"$work/out" 2>"$work/err"
code=$?
set -e
[ "$code" -eq 2 ] || { head -c 2000 "$work/err"; echo; echo "exit code was $code, not 2"; exit 1; }
lines=$(grep -c . "$work/err" || true)
[ "$lines" -eq 1 ] || { head -c 2000 "$work/err"; echo; echo "expected one line, got $lines"; exit 1; }
line=$(cat "$work/err")
grep -qF -- "$mentions" "$work/err" || { echo "$line"; echo "the line does not name $mentions"; exit 1; }
# Without the temporary folder's random name, which could look like anything.
words=${line//$work/}
if grep -qE 'json\.exception|terminate called|basic_string|_ZN|NSt[0-9]|St[0-9]+[a-z_]+E' <<<"$words"; then
  echo "$line"; echo "the line shows a library's tag or a mangled type name"; exit 1
fi
[ "${#line}" -le 600 ] || { echo "${line:0:600}..."; echo "the line is ${#line} characters long"; exit 1; }
echo "1 passed, 0 failed"
