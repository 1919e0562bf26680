#!/usr/bin/env bash
# Full screen asked of an X server without any window manager, which keeps the window as it
# was made: the game goes on in its 800 x 600 window, the whole picture in it, pixel for
# pixel. The window is then made 1000 x 750 (as a player drags its corner): the picture
# follows, and a click on the picture's "Quit" row ends the program.
#   run_window_fit.sh <game directory> <output folder>
# Screenshots of the window (window_fit_*.png) stay in the output folder.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2
mkdir -p "$out"
rm -f "$out"/window_fit_*
lib_init marro-window-fit
start_xvfb
d="$work/g"
game_folder "$game" "$d" none
# Past the first run, Union side (its menu column at the left, rows from y 16, 75 apart);
# full screen as a first run has it.
printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=0\r\n" > "$d/Marrowdale.INI"
printf "%s\n" "wait main_menu" "pause 500" "shot menu.bmp" > "$d/script.txt"
# The pointer rests away from where the window will be, so that no row lights up under it.
xdotool mousemove 1020 760
(cd "$d" && exec env PLAT_BACKEND=sdl SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt \
   ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" timeout -k 5 1500 ./marrowdale > out.txt 2> err.txt) &
pid=$!
pids+=("$pid")
for _ in $(seq 1 600); do [ -f "$d/menu.bmp" ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
[ -f "$d/menu.bmp" ] || fail "the main menu never came"
convert "$d/menu.bmp" "$out/window_fit_screen.png"
window=$(xdotool search --name "Tolvane" | head -1)
[ -n "$window" ] || fail "no window named Tolvane's Marrowdale!"
# Into the corner, so that the larger window stays on the X screen to be photographed.
xdotool windowmove "$window" 0 0

# size: the window's size as the X server has it.
size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# differing <picture> <reference>: how many pixels of the two differ (beyond a little colour).
differing() { compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 || true; }
# shown_as <size> <file> <most differing>: waits until the window has the size and its
# picture is the screen's at that size (nearest-pixel scaling; the edges between colours may
# round to the neighbouring pixel), keeping the window's picture in the file.
shown_as() {
  local n=""
  convert "$out/window_fit_screen.png" -sample "$1!" "$work/expected.png"
  for _ in $(seq 1 50); do
    if [ "$(size)" = "$1" ]; then
      import -window "$window" "$out/$2" 2>/dev/null || true
      n=$(differing "$out/$2" "$work/expected.png")
      [[ "$n" =~ ^[0-9]+$ ]] && [ "$n" -le "$3" ] && return 0
    fi
    sleep 0.2
  done
  fail "the $1 window does not show the screen's picture at its size: $(size), ${n:-?} pixels differ"
}

# The refused full screen leaves the window as it was; the picture is the screen, unscaled.
shown_as 800x600 window_fit_800x600.png 0
xdotool windowsize "$window" 1000 750
shown_as 1000x750 window_fit_1000x750.png 15000
# The middle of the "Quit" row (row 5: y 391 to 465 of the screen) at 1.25 times.
xdotool mousemove --window "$window" 250 535
sleep 0.5
xdotool click 1
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
rc=0
wait "$pid" || rc=$?
pids=("$xvfb_pid")
[ "$rc" -eq 0 ] || fail "the click on Quit did not end the program: exit code $rc"
grep -q "^checkpoint main_menu 1$" "$d/dump.txt" || fail "the menu did not come once"
grep -q "^checkpoint shutdown 1$" "$d/dump.txt" || fail "no shutdown"
echo "the picture and the pointer follow the window the player has"
