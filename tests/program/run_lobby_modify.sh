#!/usr/bin/env bash
# The lobby road with an edited offer: nxhost (standing in for the lobby program) loads the plug-in,
# offers the short battle with a changed difficulty chosen in the modify dialog, prelaunches,
# and starts two marrowdale processes (create and join) in folders of their own on 127.0.0.1
# under the null back end. Both must play the offered battle to the end of their reports.
#   run_lobby_modify.sh <game directory> <nxhost program> <output folder> <port probe>
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 nxhost=$2 out=$3
mkdir -p "$out"
lib_init marro-lobby
take_ports "$4"
logs=("$work/nxhost.txt")

short_scenario "$game" "$work/short.scn"
title=$(head -n 1 "$work/short.scn" | tr -d '\r')

# The plug-in's folder: the library, its texts and the scenarios it lists.
mkdir -p "$work/plugin" "$work/host"
for f in libNXMarro.so nxdll.TXT nxdll.FRE nxdll.GER vorlak.pcx vorlak.TXT vorlak.FRE vorlak.GER; do cp "$game/$f" "$work/plugin/"; done
cp "$work/short.scn" "$work/plugin/marro89.scn"

for i in 0 1; do
  d="$work/p$i"
  game_folder "$game" "$d" "$work/short.scn"
  settings "$d"
  { echo "wait setup_screen"; echo "wait player_joined"; echo "wait player_joined";
    echo "pause 300"; echo "click 250 200"; battle_to_report_end; } > "$d/script.txt"
done

# The host offers scenario 89 (stored plus one), then the player chooses the third difficulty
# in the modify dialog and confirms it.
cat > "$work/host.txt" <<HOST
open
change 90 0 1 $title
click difficulty
key down
key down
key enter
click ok
modify
prelaunch
env PLAT_BACKEND=null
env SDL_AUDIODRIVER=dummy
env MARRO_NET_PORT_BASE=$port
env MARRO_NET_PORT_COUNT=8
# The road, not a departure, is under test: a loaded machine may stall a process past the
# default second and a half while it loads the battle.
env MARRO_NET_TIMEOUT_MS=6000
env MARRO_SCRIPT=script.txt
env MARRO_DUMP=dump.txt
timeout 1400
launch $work/p0/marrowdale $work/p0 $work/p1
close
HOST
(cd "$work/host" && PLAT_BACKEND=null timeout 1500 "$nxhost" --plugin "$work/plugin/libNXMarro.so" --script "$work/host.txt" > "$work/nxhost.txt" 2>&1) \
  || fail "nxhost ended with $?"
grep -q "^MODIFY 0$" "$work/nxhost.txt" || fail "the modify dialog was not confirmed"
grep -q "^OFFER scenario=90 type=0 code= name=$title difficulty=2 password=$" "$work/nxhost.txt" || fail "the offer was not edited"
for i in 0 1; do
  grep -q "^LAUNCHED $work/p$i 0$" "$work/nxhost.txt" || fail "game $i did not end well"
  grep -q "^DIFFICULTY=2" "$work/p$i/Marrowdale.INI" || fail "game $i did not get the offer"
done

for i in 0 1; do
  passed "$work/p$i" setup_done battle_started network_end_agreed battle_report_end shutdown
  began_alone "$work/p$i"
  same_values "$work/p$i" "$work/p0" mp_agreed mp_winner mp_level mp_points
  cp "$work/p$i/dump.txt" "$out/lobby_modify_p$i.txt"
done
cp "$work/nxhost.txt" "$out/lobby_modify_nxhost.txt"
echo "lobby road with an edited offer: the offered battle was played to both reports (level $(value "$work/p0" mp_level), winner $(value "$work/p0" mp_winner))"
