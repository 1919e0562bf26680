#!/usr/bin/env bash
# The lobby road: tools/nxhost loads the plug-in, changes the offer to a short battle,
# prelaunches, and starts two marrowdale processes in folders of their own (one creates the
# session, one joins) under the null back end on 127.0.0.1; both must fight the offered
# battle to its agreed end.
#   run_lobby_road.sh <game directory> <nxhost> <output folder> <port probe>
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 nxhost=$2 out=$3
mkdir -p "$out"
lib_init marro-lobby
take_ports "$4"
logs=("$work/nxhost.out")
game_folder "$game" "$work/host"
settings "$work/host"
for g in g0 g1; do
  game_folder "$game" "$work/$g"
  { echo "wait setup_screen"; echo "wait player_joined"; echo "wait player_joined";
    echo "pause 300"; echo "click 250 200"; battle_to_report_end; } > "$work/$g/script.txt"
done
cat > "$work/nxhost.txt" <<EOF2
open
change 90 0 3 Short battle
prelaunch
env PLAT_BACKEND=null
env SDL_AUDIODRIVER=dummy
env MARRO_SCRIPT=script.txt
env MARRO_DUMP=dump.txt
env MARRO_NET_PORT_BASE=$port
env MARRO_NET_PORT_COUNT=8
# The road, not a departure, is under test: a loaded machine may stall a process past the
# default second and a half while it loads the battle.
env MARRO_NET_TIMEOUT_MS=6000
timeout 1400
launch $work/host/marrowdale $work/g0 $work/g1
close
EOF2
(cd "$work/host" && PLAT_BACKEND=null timeout 1500 "$nxhost" --plugin "$work/host/libNXMarro.so" --script "$work/nxhost.txt" > "$work/nxhost.out" 2>&1) || fail "nxhost ended with $?"
# The joiner's file names the creating game's address, so that a look-alike of the session's
# name cannot take him; that he then joined and fought shows it named the real host.
host_line=$(grep "^HOST " "$work/nxhost.out" | head -1 | cut -d' ' -f2)
[[ "$host_line" =~ ^127\.0\.0\.1:[0-9]+$ ]] || fail "nxhost named no host for the joiner ($host_line)"
grep -qx "host=$host_line" "$work/g1/lobby.txt" || fail "the joiner's lobby file names no host"
grep -q "^host=" "$work/g0/lobby.txt" && fail "the creating game's file names a host"
grep -q "^LAUNCHED $work/g0 0$" "$work/nxhost.out" || fail "the creating game did not end well"
grep -q "^LAUNCHED $work/g1 0$" "$work/nxhost.out" || fail "the joining game did not end well"
for g in g0 g1; do
  grep -q "^SCENARIO=90" "$work/$g/Marrowdale.INI" || fail "$g lacks the offered scenario"
  passed "$work/$g" setup_done battle_started network_end_agreed
  began_alone "$work/$g"
  same_values "$work/$g" "$work/g0" mp_agreed mp_winner mp_level mp_points
  cp "$work/$g/dump.txt" "$out/lobby_road_$g.txt"
done
echo "lobby road agreed: $(value "$work/g0" mp_agreed) winner $(value "$work/g0" mp_winner)"
