#!/usr/bin/env bash
# Checks that building the program's target alone (as scripts/play does) builds every file it
# loads at run time: one file of each kind that a separate generator makes.
#   check_play_target.sh <build folder> <game directory, relative to the build folder>
set -euo pipefail
build=$1 game=$2
graph=$(ninja -C "$build" -t graph marrowdale)
missing=0
for f in sound.so plat_video.so sounds/menu.wav sounds/cannon.wav sounds/march.amb sounds/vo1.amb video/logo.avi \
         video/u_opening.avi stuff.pcx open_n1.pcx menu.TXT marro00.scn; do
  if ! grep -qF "label=\"$game/$f\"" <<<"$graph"; then
    echo "FAIL: building marrowdale does not build $f"
    missing=1
  fi
done
[ "$missing" -eq 0 ] && echo "the program's target builds what it loads"
exit "$missing"
