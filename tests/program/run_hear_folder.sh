#!/usr/bin/env bash
# scripts/hear_play's road in the folder it makes (scripts/hear_folder.sh), under the null back
# end with no sound device: hear_play itself needs an X server and the release build, and is
# run by hand. What this run proves is the folder: its battle saves, its settings, its hall of
# fame and its logs stay in it (played_in.sh, around it in the suite, fails when the game
# directory changed); whether each phase was heard is hear_play's own check.
#   run_hear_folder.sh <game directory> <output folder>
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../../scripts/hear_folder.sh"
game=$1 out=$2/hear_folder
mkdir -p "$out"
lib_init marro-hear-folder
d=$work/run
mkdir "$d"
hear_folder "$game" "$d" "$out"
start_game "$d" "$program_hang_guard"
wait_games
passed "$d" battle_started quit_question battle_ended
grep -q '^checkpoint main_menu 2$' "$d/dump.txt" || fail "the menu did not come back after the battle"
grep -q '^script done$' "$d/dump.txt" || fail "the road did not reach its end"
grep -q '^exit 0$' "$d/dump.txt" || fail "the program did not end with 0"
# The battle was quit: its quit save, and the settings the run changed, are the folder's own.
[ -f "$d/quit.sav" ] && [ ! -L "$d/quit.sav" ] || fail "the quit save is not the run's own file"
[ ! -L "$d/Marrowdale.INI" ] || fail "the settings file is a link"
echo "the road ran in its own folder"
