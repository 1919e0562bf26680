#!/usr/bin/env bash
# Runs the whole program in a fresh folder and checks the road it took from its exit dump.
#   run_marrowdale.sh null <game directory> <output folder>
#     headless: menu, the scenario picker, the side choice, a single battle at the fastest speed to its end, its report with the
#     awards, the report's main-menu button, back to the menu, Esc.
#   run_marrowdale.sh campaign <game directory> <output folder>
#     headless: the campaign row, side choice, opposing general, battle options, the opening
#     film and the briefing skipped by keys, the first battle started, then quit.
#   run_marrowdale.sh xvfb <game directory> <output folder>
#     through SDL on a virtual X display: screenshots of the menu and of a battle, then Esc,
#     the quit answer typed with xdotool, and Esc again in the menu.
set -euo pipefail
mode=$1 game=$2 out=$3
mkdir -p "$out"
rm -f "$out"/xvfb_* "$out"/null_dump.txt
work=$(mktemp -d "${TMPDIR:-/tmp}/marro-program-XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for f in "$game"/*; do
  [ "$(basename "$f")" = "Marrowdale.INI" ] || ln -s "$f" "$work/"
done
printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\n" > "$work/Marrowdale.INI"
cd "$work"

fail() { echo "FAIL: $*"; echo "--- dump"; cat dump.txt 2>/dev/null || true; exit 1; }
expect() { grep -Eq "$1" dump.txt || fail "dump lacks /$1/"; }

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
wait battle_started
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
  set +e
  PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt timeout 600 ./marrowdale
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "exit code $rc"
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
  grep -q quit_question dump.txt && fail "Esc in the menu must quit without the question"
  cp dump.txt "$out/null_dump.txt"
  expect '^checkpoint scenario_picker 1$'
  expect '^checkpoint side_choice 1$'
  for f in picker report_first report_end; do
    [ -f "$f.bmp" ] || fail "no $f screenshot"
    convert "$f.bmp" "$out/$f.png" 2>/dev/null || cp "$f.bmp" "$out/"
  done
  echo "whole road passed"
  exit 0
fi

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
  set +e
  PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt timeout 300 ./marrowdale
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "exit code $rc"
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

# Through SDL on a virtual display.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r -t 20 display <&3 || fail "Xvfb did not start"
export DISPLAY=":$display"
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
for f in xvfb_menu xvfb_picker xvfb_briefing xvfb_battle; do convert "$out/$f.bmp" "$out/$f.png" 2>/dev/null || true; done
echo "windowed run passed"
