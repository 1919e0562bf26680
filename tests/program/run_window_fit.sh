#!/usr/bin/env bash
# The game's window on a 1024 x 768 X server without any window manager, as the server really
# gives it, in both modes:
# - full screen ("Windowed Mode=0"): the server keeps the window as it was made, so the game
#   goes on in its 800 x 600 window: the whole picture in it, pixel for pixel, where the server
#   put it, and a click on the picture's "Quit" row there ends the program;
# - a window ("Windowed Mode=1"): the same picture in the 800 x 600 window; the window is then
#   made 1000 x 750 (as a player drags its corner): the picture follows, and a click on "Quit"
#   at that size ends the program.
#   run_window_fit.sh <game directory> <output folder>
# Screenshots of the window (window_fit_<mode>_*.png) stay in the output folder.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2
mkdir -p "$out"
rm -f "$out"/window_fit_*
lib_init marro-window-fit
start_xvfb

# size: the window's size as the X server has it.
size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# differing <picture> <reference>: how many pixels of the two differ (beyond a little colour).
differing() { compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 || true; }
# shown_as <size> <file> <most differing>: waits until the window has the size and its
# picture is the screen's at that size (nearest-pixel scaling; the edges between colours may
# round to the neighbouring pixel), keeping the window's picture in the file.
shown_as() {
  local n=""
  convert "$out/window_fit_${tag}_screen.png" -sample "$1!" "$work/expected.png"
  for _ in $(seq 1 300); do
    if [ "$(size)" = "$1" ]; then
      import -window "$window" "$out/$2" 2>/dev/null || true
      n=$(differing "$out/$2" "$work/expected.png")
      [[ "$n" =~ ^[0-9]+$ ]] && [ "$n" -le "$3" ] && return 0
    fi
    sleep 0.2
  done
  fail "$tag: the $1 window does not show the screen's picture at its size: $(size), ${n:-?} pixels differ"
}

# start_game <windowed mode> <tag>: a game in a folder of its own, past the first run, Union
# side (its menu column at the left, rows from y 16, 75 apart), up to its main menu; sets $d,
# $pid and $window and keeps the screen's own picture of the menu.
start_game() {
  tag=$2
  d="$work/$tag"
  game_folder "$game" "$d" none
  printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=%s\r\n" "$1" > "$d/Marrowdale.INI"
  printf "%s\n" "wait main_menu" "pause 500" "shot menu.bmp" > "$d/script.txt"
  # The pointer rests away from the window, so that no row lights up under it.
  xdotool mousemove 1020 760
  (cd "$d" && exec env PLAT_BACKEND=sdl SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt \
     ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" timeout -k 5 1500 ./marrowdale > out.txt 2> err.txt) &
  pid=$!
  pids+=("$pid")
  # Until the menu is photographed or the game ends: a loaded machine only takes longer.
  while [ ! -f "$d/menu.bmp" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  [ -f "$d/menu.bmp" ] || fail "$tag: the main menu never came"
  convert "$d/menu.bmp" "$out/window_fit_${tag}_screen.png"
  window=$(xdotool search --name "Tolvane" | head -1)
  [ -n "$window" ] || fail "$tag: no window named Tolvane's Marrowdale!"
}

# click_quit <x> <y>: clicks there in the window, which must end the program at once, cleanly.
click_quit() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.5
  xdotool click 1
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  local rc=0
  wait "$pid" || rc=$?
  pids=("$xvfb_starter")
  [ "$rc" -eq 0 ] || fail "$tag: the click on Quit did not end the program: exit code $rc"
  grep -q "^checkpoint main_menu 1$" "$d/dump.txt" || fail "$tag: the menu did not come once"
  grep -q "^checkpoint shutdown 1$" "$d/dump.txt" || fail "$tag: no shutdown"
}

# Full screen refused: the window stays where and as the server made it, and shows the screen
# unscaled. The middle of the "Quit" row (row 5: y 391 to 465 of the screen), pixel for pixel.
start_game 0 fullscreen
shown_as 800x600 window_fit_fullscreen_800x600.png 0
click_quit 250 428

# A window: the same, then made larger.
start_game 1 windowed
shown_as 800x600 window_fit_windowed_800x600.png 0
# Into the corner, so that the larger window stays on the X screen to be photographed.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1000 750
shown_as 1000x750 window_fit_windowed_1000x750.png 15000
# The middle of the "Quit" row at 1.25 times.
click_quit 250 535
echo "the picture and the pointer follow the window the X server gives, full screen refused and windowed"
