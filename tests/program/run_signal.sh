#!/usr/bin/env bash
# A terminate signal ends marrowdale under the null back end with its sound engine running:
# nothing in the process may swallow the signal.
#   run_signal.sh <game directory>
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1
lib_init marro-signal
game_folder "$game" "$work/g" none
settings "$work/g"
printf "%s\n" "wait main_menu" "pause 300" "shot menu.bmp" "pause 600000" > "$work/g/script.txt"
cd "$work/g"
PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt \
  ./marrowdale > out.txt 2> err.txt &
pid=$!
pids+=("$pid")
# The menu's picture says the program is up, its sound engine loaded.
for _ in $(seq 1 1200); do [ -f menu.bmp ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
[ -f menu.bmp ] || fail "the main menu never came"
grep -q "sound.so" /proc/"$pid"/maps || fail "the sound engine is not loaded"
kill -TERM "$pid"
for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  fail "marrowdale went on after a terminate signal"
fi
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 143 ] || fail "marrowdale ended with $rc after a terminate signal, not 143"
echo "a terminate signal ends the program"
