#!/usr/bin/env bash
# A saved battle goes on from its file alone: a run that saves at a tick and goes on, and
# two fresh processes that load that file, give the same tables tick by tick afterwards.
#   save_resume.sh <battle_runner> <--scenario FILE | --code CODE> <save tick> <ticks after>
set -euo pipefail
runner=$1 kind=$2 source=$3 at=$4 after=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/marro-resume-XXXXXX")
trap 'rm -rf "$work"' EXIT
save="$work/resume.sav"

"$runner" "$kind" "$source" --seed 5 --ticks $((at + after)) --save-at "$at" "$save" --hashes --quiet \
  > "$work/unbroken.txt"
[ -s "$save" ] || { echo "FAIL: no save written"; exit 1; }
saved_clock=$(awk 'NR == 1 { print $1 }' "$work/unbroken.txt")
for run in first second; do
  "$runner" --load "$save" --ticks "$after" --hashes --quiet > "$work/$run.txt"
done
cmp -s "$work/first.txt" "$work/second.txt" || { echo "FAIL: two loads of one file differ"; diff "$work/first.txt" "$work/second.txt" | head; exit 1; }
lines=$(wc -l < "$work/first.txt")
[ "$lines" -ge $((after / 32 - 1)) ] || { echo "FAIL: only $lines hashes after the load"; exit 1; }
# The unbroken run's hashes after the save tick are the loaded runs' hashes.
first_loaded_clock=$(awk 'NR == 1 { print $1 }' "$work/first.txt")
awk -v c="$first_loaded_clock" '$1 >= c' "$work/unbroken.txt" | head -n "$lines" > "$work/unbroken_after.txt"
if ! cmp -s "$work/unbroken_after.txt" "$work/first.txt"; then
  echo "FAIL: the loaded battle goes another way than the one that saved"
  diff "$work/unbroken_after.txt" "$work/first.txt" | head
  exit 1
fi
echo "resumed battle matches: $lines hashes from clock $first_loaded_clock (run began at $saved_clock)"
