#!/usr/bin/env bash
# A first run (no settings file) whose opening battle cannot be made: the map's heights
# (newelevs.txt) or the opening scenario (marro00.scn) are gone. The player sees the opening
# film once, then the message that says why, and then the main menu, where Esc ends the
# program; never the film again. Under the null back end.
#   run_first_run_damaged.sh <game directory> <output folder>
# A player would watch the films; the script does too (no key skips them).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2
mkdir -p "$out"
lib_init marro-first-damaged
for missing in newelevs.txt marro00.scn; do
  d="$work/${missing%.*}"
  game_folder "$game" "$d" none
  rm -f "$d/$missing"
  {
    printf "%s\n" "wait scenario_failed" "pause 300" "shot failed.bmp" "key RETURN"
    # Without its scenario the opening battle's picker list stays up after the message.
    [ "$missing" = marro00.scn ] && printf "%s\n" "wait scenario_picker" "pause 300" "key ESC"
    printf "%s\n" "wait main_menu" "pause 300" "shot menu.bmp" "key ESC"
  } > "$d/script.txt"
  start_game "$d" 240
  wait_games
  passed "$d" scenario_failed main_menu shutdown
  grep -q "^checkpoint battle_started" "$d/dump.txt" && fail "a battle began without $missing"
  grep -q "^exit 0$" "$d/dump.txt" || fail "no clean exit without $missing"
  for f in failed menu; do
    [ -f "$d/$f.bmp" ] || fail "no $f picture without $missing"
    convert "$d/$f.bmp" "$out/first_run_no_${missing%.*}_$f.png" 2>/dev/null || cp "$d/$f.bmp" "$out/"
  done
done
echo "a first run without its opening battle says why and goes on to the menu"
