#!/usr/bin/env bash
# Runs the whole program in a fresh folder and checks the road it took from its exit dump.
#   run_marrowdale.sh null <game directory> <output folder>
#     headless: menu, the scenario picker, the side choice, a single battle at the fastest speed to its end, its report with the
#     awards, the report's main-menu button, back to the menu, Esc.
#   run_marrowdale.sh campaign <game directory> <output folder>
#     headless: the campaign row, side choice, opposing general, battle options, the opening
#     film and the briefing skipped by keys, the first battle started, then quit.
#   run_marrowdale.sh battle <game directory> <output folder>
#     headless: the first battle one level above the easiest, fought by hand: another unit by
#     Tab, the brigade commander by a click, "b" for the battle line, a drag that gives him a
#     destination, right-click help, the GAME menu's end now, the report, back to the menu.
#   run_marrowdale.sh soak <game directory> <output folder>
#     headless: the first battle, then a seeded soak of random keys and clicks over the battle
#     screen, its pages and menus; afterwards the palette is the battle's and the clock runs.
#   run_marrowdale.sh xvfb <game directory> <output folder>
#     through SDL on a virtual X display: screenshots of the menu and of a battle, then Esc,
#     the quit answer typed with xdotool, and Esc again in the menu.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
mode=$1 game=$2 out=$3
mkdir -p "$out"
rm -f "$out"/xvfb_* "$out"/null_dump.txt
work=$(mktemp -d "${TMPDIR:-/tmp}/marro-program-XXXXXX")
pids=()
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# Every file of the game linked, but those the program writes.
link_game "$game" "$work"
printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\n" > "$work/Marrowdale.INI"
cd "$work"

fail() { echo "FAIL: $*"; echo "--- dump"; cat dump.txt 2>/dev/null || true; exit 1; }
expect() { grep -Eq "$1" dump.txt || fail "dump lacks /$1/"; }
# runs_alone <start note> <later note>: fails unless the clock moved between the two notes,
# taken before any speed key.
runs_alone() {
  local a b
  a=$(sed -n "s/^$1 \([0-9]*\)\$/\1/p" dump.txt) b=$(sed -n "s/^$2 \([0-9]*\)\$/\1/p" dump.txt)
  [ -n "$a" ] && [ -n "$b" ] && [ "$b" -gt "$a" ] || fail "the battle stood at clock ${b:-?} (begun at ${a:-?}) before any speed key"
}
# run_headless <seconds>: plays script.txt under the null back end; anything but a clean exit fails.
# The harness bounds the run by its work (ticks of battle per waiting step, an end at the first
# script error); the seconds, at least 1500, only guard against a process that hangs outright.
run_headless() {
  local rc=0 guard=$1
  [ "$guard" -ge 1500 ] || guard=1500
  PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt timeout "$guard" ./marrowdale || rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
}

if [ "$mode" = null ]; then
  cat > script.txt <<'SCRIPT'
wait main_menu
key 1
wait scenario_picker
pause 400
shot picker.bmp
key RETURN
wait side_choice
key U
wait briefing_scene
key SPACE
wait objectives_briefing
pause 300
key SPACE
# The first battle at the easiest level greets with a tip. Its "No more tips" box ticked
# keeps every tip about a unit away from the battle at the fastest speed.
wait tip_shown
pause 300
shot tip.bmp
click 256 352
pause 200
shot tip_ticked.bmp
key RETURN
wait battle_started
# The battle runs by itself first; the speed keys only shorten the wait for its end.
clock battle_start
pause 2000
clock battle_running
key PLUS
key PLUS
wait report_continue
shot report_first.bmp
click 400 540
wait award_shown
click 400 300
wait award_shown
click 400 300
wait award_shown
click 400 300
wait battle_report_end
shot report_end.bmp
click 700 540
wait battle_ended
wait main_menu
key ESC
SCRIPT
  run_headless 600
  expect '^checkpoint main_menu 2$'
  expect '^checkpoint battle_started 1$'
  expect '^checkpoint battle_ended 1$'
  expect '^checkpoint after_battle 1$'
  expect '^checkpoint battle_report_end 1$'
  expect '^checkpoint award_shown 3$'
  expect '^checkpoint shutdown 1$'
  expect '^winner (-1|0|1)$'
  expect '^hash [0-9a-f]{16}$'
  expect '^units0 [0-9]+$'
  expect '^script done$'
  expect '^exit 0$'
  runs_alone battle_start battle_running
  grep -q quit_question dump.txt && fail "Esc in the menu must quit without the question"
  cp dump.txt "$out/null_dump.txt"
  expect '^checkpoint scenario_picker 1$'
  expect '^checkpoint side_choice 1$'
  # The greeting was the only tip of the whole battle, and the ticked box outlives it.
  expect '^tip rclick TIP45$'
  expect '^checkpoint tip_shown 1$'
  prefs=$(sed -n 's/^Interface Pref\.=\(-\?[0-9]*\)\r\?$/\1/p' Marrowdale.INI)
  [ -n "$prefs" ] || fail "no Interface Pref. in the INI"
  (( prefs & 0x200 )) || fail "\"No more tips\" was not kept: Interface Pref.=$prefs"
  for f in picker tip tip_ticked report_first report_end; do
    [ -f "$f.bmp" ] || fail "no $f screenshot"
    convert "$f.bmp" "$out/$f.png" 2>/dev/null || cp "$f.bmp" "$out/"
  done
  echo "whole road passed"
  exit 0
fi

# A run not about tips stores "No more tips" (bit 9); only the greeting of a first battle at
# the easiest level still comes and is answered.
# road_to_first_battle: the script lines from the menu through the first scenario's picker,
# the Union's side and both briefing pages, up to the battle's start.
road_to_first_battle() {
  printf "%s\n" "wait main_menu" "key 1" "wait scenario_picker" "key RETURN" "wait side_choice" "key U" \
    "wait briefing_scene" "key SPACE" "wait objectives_briefing" "pause 300" "key SPACE"
}

no_tips_ini() {
  printf "[Tolvane's Marrowdale]\r\nInterface Pref.=%d\r\nWindowed Mode=1\r\n" $(( -2147483648 | 0x200 | ${1:-0} )) > Marrowdale.INI
}

if [ "$mode" = campaign ]; then
  cat > script.txt <<'SCRIPT'
wait main_menu
key 2
wait side_choice
key U
wait general_choice
key 3
wait options_screen
key RETURN
wait briefing_scene
key SPACE
wait objectives_briefing
pause 200
key SPACE
wait battle_started
pause 300
key ESC
wait quit_question
key Y
wait main_menu
key ESC
SCRIPT
  run_headless 300
  expect '^checkpoint side_choice 1$'
  expect '^checkpoint general_choice 1$'
  expect '^checkpoint options_screen 1$'
  expect '^checkpoint briefing 1$'
  expect '^checkpoint briefing_scene 1$'
  expect '^checkpoint objectives_briefing 1$'
  expect '^checkpoint battle_started 1$'
  expect '^checkpoint shutdown 1$'
  expect '^next_script marro00.scn$'
  expect '^script done$'
  expect '^exit 0$'
  cp dump.txt "$out/campaign_dump.txt"
  echo "campaign road passed"
  exit 0
fi

if [ "$mode" = battle ]; then
  rm -f "$out"/battle_*
  # One level above the easiest: the commanders show, and neither greeting nor tips come.
  printf "[Tolvane's Marrowdale]\r\nInterface Pref.=%d\r\nWindowed Mode=1\r\n" $(( -2147483648 | 0x40000 )) > Marrowdale.INI
  { road_to_first_battle; cat <<'SCRIPT'; } > script.txt
wait battle_started
# Paused, all is shown (allowed in the first game minute) and stays shown while the battle
# stands still, so that ending now is granted later.
key P
pause 200
key SHIFT+M
pause 400
shot battle_start.bmp
note start
key TAB
pause 400
note other
# Colonel Wheeler where the start put him on the screen.
click 378 285
pause 400
note selected
key B
pause 400
note ordered
# A drag from him up the screen gives him a destination ahead.
press 378 285
pause 400
move 383 258
pause 400
move 388 228
pause 400
move 393 198
pause 400
shot battle_drag.bmp
release 393 198
pause 600
note dragged
click 120 520 right
wait tip_shown
pause 400
shot battle_help.bmp
key RETURN
pause 300
move 20 10
pause 400
shot battle_menu_bar.bmp
click 20 10
wait popup_menu
pause 200
shot battle_game_menu.bmp
key E
pause 300
key RETURN
wait report_continue
shot battle_report.bmp
click 400 540
wait award_shown
click 400 300
wait award_shown
click 400 300
wait award_shown
click 400 300
wait battle_report_end
click 700 540
wait battle_ended
wait main_menu
key ESC
SCRIPT
  run_headless 300
  field() { sed -n "s/^$1 .* $2=\([-0-9,]*\) .*/\1/p" dump.txt; }
  expect '^start slot=0 kind=0 .* formation=1 dest=-1,'
  # Tab leaves the commander for another unit; the click brings him back.
  expect '^other slot=[1-9][0-9]* '
  expect '^selected slot=0 kind=0 .* formation=1 dest=-1,'
  # "b": the brigade forms its battle line (formation 6), still without a destination.
  expect '^ordered slot=0 kind=0 .* formation=6 dest=-1,'
  expect '^dragged slot=0 kind=0 .* formation=6 dest=[0-9]+,[0-9]+ '
  at=$(field dragged at) dest=$(field dragged dest)
  [ -n "$at" ] && [ -n "$dest" ] || fail "no place or destination noted"
  # Up the screen is north here: the destination lies well to the north of him.
  (( ${dest#*,} < ${at#*,} - 500 )) || fail "the drag led from $at to $dest, not ahead"
  # The engine played the calls: the battle line called by "b", the general's horse at the click.
  expect '^effects (.*,)?battle line2\*[1-9]'
  expect '^effects (.*,)?whinny\*[1-9]'
  expect '^tip rclick TIP[0-9]+$'
  expect '^checkpoint tip_shown 1$'
  expect '^checkpoint report_continue 1$'
  expect '^checkpoint battle_ended 1$'
  expect '^checkpoint main_menu 2$'
  expect '^winner 0$'
  expect '^script done$'
  expect '^exit 0$'
  for f in battle_start battle_drag battle_help battle_menu_bar battle_game_menu battle_report; do
    [ -f "$f.bmp" ] || fail "no picture $f"
    convert "$f.bmp" "$out/$f.png" 2>/dev/null || cp "$f.bmp" "$out/$f.bmp"
  done
  cp dump.txt "$out/battle_dump.txt"
  echo "battle fought with keys and clicks"
  exit 0
fi

if [ "$mode" = soak ]; then
  no_tips_ini
  { road_to_first_battle; cat <<'SCRIPT'; } > script.txt
wait tip_shown
wait dialog_shown
pause 300
key RETURN
wait battle_started
pause 300
palette palette_at_start
soak 150 1
# A page or the whole-field map the soak left open closes on a key; space halts otherwise.
pause 800
key SPACE
pause 800
key SPACE
pause 800
key PLUS
pause 1500
shot soak_after.bmp
palette palette_after_soak
# Each page of the battle in turn, and the palette after it.
key F5
pause 800
key SPACE
pause 800
palette palette_after_report
key F6
pause 800
key SPACE
pause 800
palette palette_after_order_of_battle
key F7
pause 800
key SPACE
pause 800
palette palette_after_courier_log
key F8
pause 800
key SPACE
pause 800
palette palette_after_summary
clock clock_after_soak
pause 3000
clock clock_later
key ESC
wait quit_question
key Y
wait main_menu
key ESC
SCRIPT
  run_headless 300
  expect '^palette_at_start 0$'
  expect '^palette_after_soak 0$'
  for page in report order_of_battle courier_log summary; do expect "^palette_after_$page 0\$"; done
  expect '^checkpoint battle_ended 1$'
  expect '^script done$'
  expect '^exit 0$'
  a=$(sed -n 's/^clock_after_soak \([0-9]*\)$/\1/p' dump.txt) b=$(sed -n 's/^clock_later \([0-9]*\)$/\1/p' dump.txt)
  [ -n "$a" ] && [ -n "$b" ] && [ "$b" -gt "$a" ] || fail "the battle stood still after the soak: $a, $b"
  convert soak_after.bmp "$out/soak_after.png" 2>/dev/null || cp soak_after.bmp "$out/"
  cp dump.txt "$out/soak_dump.txt"
  echo "the battle ran on in its own colours after the soak"
  exit 0
fi

# Through SDL on a virtual display.
start_xvfb
no_tips_ini
cat > script.txt <<SCRIPT
wait main_menu
move 400 300
pause 700
shot $out/xvfb_menu.bmp
key 1
wait scenario_picker
pause 700
shot $out/xvfb_picker.bmp
key RETURN
wait side_choice
pause 300
key U
wait briefing_scene
pause 700
shot $out/xvfb_briefing.bmp
key SPACE
wait objectives_briefing
pause 300
key SPACE
wait tip_shown
pause 700
shot $out/xvfb_tip.bmp
key RETURN
wait battle_started
pause 1500
shot $out/xvfb_battle.bmp
wait quit_question
SCRIPT
# The X and SDL libraries keep allocations to the end of the process; their leaks are not
# the game's, so the leak check is off for this run only.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" PLAT_BACKEND=sdl SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt ./marrowdale &
game_pid=$!
for _ in $(seq 1 300); do [ -f "$out/xvfb_battle.bmp" ] && break; sleep 0.1; done
[ -f "$out/xvfb_battle.bmp" ] || fail "no battle screenshot"
sleep 0.5
import -window root "$out/xvfb_screen.png" 2>/dev/null || true
window=$(xdotool search --name "Tolvane" | head -1)
[ -n "$window" ] || fail "no window named Tolvane's Marrowdale!"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Escape
sleep 1
xdotool key y
# The quit question leaves the battle for the main menu, where Esc ends the program.
sleep 2
xdotool key Escape
set +e
for _ in $(seq 1 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
wait "$game_pid"
rc=$?
set -e
game_pid=""
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect '^checkpoint quit_question 1$'
expect '^checkpoint battle_ended 1$'
expect '^checkpoint main_menu 2$'
expect '^exit 0$'
for f in xvfb_menu xvfb_picker xvfb_briefing xvfb_tip xvfb_battle; do convert "$out/$f.bmp" "$out/$f.png" 2>/dev/null || true; done
echo "windowed run passed"
