#!/usr/bin/env bash
# Saving never changes a battle, and a saved battle goes on alike wherever it is loaded:
#  - a run that saves by hand at a tick and writes its own autosaves gives the same tables,
#    hash for hash, as the same run that writes no file;
#  - two fresh processes that load the saved file play the same battle, its tables sound.
#   save_resume.sh <battle_runner> <--scenario FILE | --code CODE> <save tick> <ticks after>
set -euo pipefail
runner=$1 kind=$2 source=$3 at=$4 after=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/marro-resume-XXXXXX")
trap 'rm -rf "$work"' EXIT
save="$work/resume.sav"
mkdir "$work/own"

"$runner" "$kind" "$source" --seed 5 --ticks $((at + after)) --save-at "$at" "$save" --autosaves "$work/own" \
  --hashes --quiet > "$work/saving.txt"
"$runner" "$kind" "$source" --seed 5 --ticks $((at + after)) --hashes --quiet > "$work/unsaved.txt"
[ -s "$save" ] || { echo "FAIL: no save written"; exit 1; }
[ -s "$work/own/autosave.sav" ] || { echo "FAIL: the battle wrote no autosave"; exit 1; }
[ "$(wc -l < "$work/unsaved.txt")" -ge $(((at + after) / 32 - 1)) ] || { echo "FAIL: too few hashes"; exit 1; }
if ! cmp -s "$work/saving.txt" "$work/unsaved.txt"; then
  echo "FAIL: saving changed the battle"
  diff "$work/saving.txt" "$work/unsaved.txt" | head
  exit 1
fi

for run in first second; do
  "$runner" --load "$save" --ticks "$after" --check --hashes --quiet > "$work/$run.txt"
done
cmp -s "$work/first.txt" "$work/second.txt" || { echo "FAIL: two loads of one file differ"; diff "$work/first.txt" "$work/second.txt" | head; exit 1; }
lines=$(wc -l < "$work/first.txt")
[ "$lines" -ge $((after / 32 - 1)) ] || { echo "FAIL: only $lines hashes after the load"; exit 1; }
echo "saving left $(wc -l < "$work/unsaved.txt") hashes unchanged; two loads agree on $lines hashes"
