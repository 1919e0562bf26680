#!/usr/bin/env bash
# The whole program under the null back end, twice in one folder: a battle saved through the
# file window (and the whole-field map shown), then quit; started again, the saved battle
# loaded from the menu and played to its end.
# A third run is refused a damaged copy of the save with its own message.
#   save_load_road.sh <game directory> <output folder>
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2
mkdir -p "$out"
rm -f "$out"/road_*
work=$(mktemp -d "${TMPDIR:-/tmp}/marro-road-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Every file of the game linked, but those the program writes: a game folder a player has
# played in holds his own quit save, autosave, hall of fame and settings, which no run may
# write over (played_in.sh runs this script on such a folder in the suite).
link_game "$game" "$work"
# "No more tips" stored (bit 9): this road is not about tips; only the greeting of a battle at the
# easiest level comes, and Enter answers it.
printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483136\r\nWindowed Mode=1\r\n" > "$work/Marrowdale.INI"
cd "$work"

fail() { echo "FAIL: $*"; echo "--- dump"; cat "$dump" 2>/dev/null || true; exit 1; }
expect() { grep -Eq "$1" "$dump" || fail "dump lacks /$1/"; }
value() { sed -n "s/^$1 //p" "$dump"; }
# runs_alone: fails unless the dump's clock moved before any speed key.
runs_alone() {
  local a b
  a=$(value battle_start) b=$(value battle_running)
  [ -n "$a" ] && [ -n "$b" ] && [ "$b" -gt "$a" ] || fail "the battle stood at clock ${b:-?} (begun at ${a:-?}) before any speed key"
}
run() {
  set +e
  PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=$1 MARRO_DUMP=$dump timeout 1500 ./marrowdale
  local rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "exit code $rc"
}

# First run: into a battle, save it (Shift+S, the window proposes the name, Enter takes it,
# a key closes the outcome), the whole field (Shift+2 gives "@"), then quit the battle and,
# back in the menu, the program.
cat > first.txt <<SCRIPT
wait main_menu
key 1
wait scenario_picker
key RETURN
wait side_choice
key U
wait tip_shown
key RETURN
wait battle_started
# The battle runs by itself before the speed keys, which only shorten the waits. It is saved
# once the battle has saved itself a quarter of an hour on, however fast it runs there.
clock battle_start
pause 2000
clock battle_running
key PLUS PLUS
await game_saved
key SHIFT+S
pause 300
key RETURN
wait chosen_game_saved
key SPACE
key SHIFT+2
wait flat_map_shown
shot $out/road_flat_map.bmp
key SPACE
# The map has gone once the battle runs again: a key sent sooner would be taken with it.
clock map_closed
clock_past map_closed 600000
key ESC
wait quit_question
key Y
wait battle_ended
wait main_menu
key ESC
SCRIPT
dump=first_dump.txt
run first.txt
expect '^checkpoint game_saved 3$'   # the autosave the script waits for, the player's save, the quit save
expect '^checkpoint chosen_game_saved 1$'
expect '^checkpoint flat_map_shown 1$'
expect '^checkpoint battle_ended 1$'
expect '^script done$'
runs_alone
saved=$(ls ./*.sav | grep -v -e quit.sav -e autosave.sav | head -1)
[ -n "$saved" ] || fail "no saved game beside quit.sav"
grep -q "^Latest Save=" Marrowdale.INI || fail "Latest Save not kept"
chosen_clock=$(sed -n 's/^chosen_save_clock //p' first_dump.txt)
[ -n "$chosen_clock" ] || fail "no clock noted for the chosen save"

# Second run: the menu's load row (5), the window proposes Latest Save, Enter loads it; the
# battle goes on to its end. The report's first button shows the replay (Esc ends it, a
# click passes each order of battle), its last one leaves, and the menu comes back.
cat > second.txt <<SCRIPT
wait main_menu
key 5
pause 300
key RETURN
wait game_loaded
wait tip_shown
key RETURN
wait battle_started
clock battle_start
pause 2000
clock battle_running
key PLUS PLUS
wait report_continue
click 400 540
wait award_shown
click 400 300
wait award_shown
click 400 300
wait award_shown
click 400 300
wait battle_report_end
click 120 540
wait replay_started
pause 1500
shot $out/road_replay.bmp
key ESC
wait replay_ended
wait order_of_battle
click 400 300
wait order_of_battle
click 400 300
wait battle_report_end
click 700 540
wait battle_ended
wait main_menu
key ESC
SCRIPT
dump=second_dump.txt
run second.txt
expect '^checkpoint game_loaded 1$'
expect '^checkpoint replay_started 1$'
expect '^checkpoint replay_ended 1$'
expect '^checkpoint battle_ended 1$'
expect '^checkpoint main_menu 2$'
expect '^script done$'
expect '^exit 0$'
runs_alone
loaded_clock=$(value loaded_clock)
[ -n "$loaded_clock" ] || fail "no loaded clock noted"
# Latest Save is the file the player chose, not the later quit save.
[ "$loaded_clock" -eq "$chosen_clock" ] || fail "loaded clock $loaded_clock, saved at $chosen_clock"
# Third run: a copy of the save cut short is refused with the message of a damaged file (not
# the missing file's), and the game stays at the menu.
head -c 2000 "$saved" > Broken.sav
sed -i 's/^Latest Save=.*$/Latest Save=Broken\r/' Marrowdale.INI
cat > third.txt <<SCRIPT
wait main_menu
key 5
pause 300
key RETURN
wait dialog_shown
pause 300
shot $out/road_damaged_save.bmp
key RETURN
pause 500
key ESC
SCRIPT
dump=third_dump.txt
run third.txt
expect '^load_damaged layout$'
expect '^script done$'
grep -q '^checkpoint game_loaded' "$dump" && fail "a damaged file was loaded"
cp first_dump.txt "$out/road_first_dump.txt"
cp second_dump.txt "$out/road_second_dump.txt"
echo "saved at clock $chosen_clock, loaded at $loaded_clock, battle played to its end"
