#!/usr/bin/env bash
# A terminate signal ends marrowdale at once, and so does the loss of its display.
#   run_signal.sh <game directory>
#     under the null back end with its sound engine running: nothing in the process may
#     swallow the signal.
#   run_signal.sh <game directory> xvfb
#     through SDL on a virtual X display: the signal ends it as under the null back end; and
#     with the X server killed under it, the program ends within seconds by its close request
#     (exit code 3), without running on or failing in its teardown.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 mode=${2:-null}
lib_init marro-signal

# up_to_menu <folder> <back end>: starts the folder's game, which stays in the main menu, and
# waits for the menu's picture; $pid is the game.
up_to_menu() {
  local d=$1
  game_folder "$game" "$d" none
  settings "$d"
  printf "%s\n" "wait main_menu" "pause 300" "shot menu.bmp" "pause 600000" > "$d/script.txt"
  # The X and SDL libraries keep allocations to the end of the process: not the game's leaks.
  (cd "$d" && exec env PLAT_BACKEND="$2" SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt \
     ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" ./marrowdale > out.txt 2> err.txt) &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 1 1200); do [ -f "$d/menu.bmp" ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  [ -f "$d/menu.bmp" ] || fail "the main menu never came"
}

# ended_within <seconds> <why>: waits for $pid to end and sets $rc; fails (ending it) when it
# is still there after the seconds.
ended_within() {
  for _ in $(seq 1 $(($1 * 10))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "marrowdale went on $1 s after $2"
  fi
  rc=0
  wait "$pid" || rc=$?
}

backend=null
if [ "$mode" = xvfb ]; then
  start_xvfb
  backend=sdl
fi
up_to_menu "$work/term" "$backend"
grep -q "sound.so" /proc/"$pid"/maps || fail "the sound engine is not loaded"
kill -TERM "$pid"
ended_within 10 "a terminate signal"
[ "$rc" -eq 143 ] || fail "marrowdale ended with $rc after a terminate signal, not 143"
echo "a terminate signal ends the program"
[ "$mode" = xvfb ] || exit 0

# The display goes away under a running game.
up_to_menu "$work/lost" sdl
kill -KILL "$xvfb_pid"
ended_within 10 "its display went away"
grep -Eq "AddressSanitizer|runtime error" "$work/lost/err.txt" && fail "the end after the display went away was not clean"
[ "$rc" -eq 3 ] || fail "marrowdale ended with $rc after its display went away, not 3 (its close request)"
grep -q "^checkpoint closed 1$" "$work/lost/dump.txt" || fail "the close request did not reach the program"
echo "a lost display ends the program"
