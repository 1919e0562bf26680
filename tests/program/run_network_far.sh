#!/usr/bin/env bash
# Two marrowdale processes far apart: every datagram either sends is held back as a line
# between continents holds it (150-200 ms each way by default), on 127.0.0.1 under the null
# back end, each in a folder of its own. The host chooses the service, creates a battle on
# the session browser, picks the scenario (the short one) and a side; the other finds that
# battle in his browser, joins it, and both fight it on the set-up screen's start to the end
# they agree on, with the same agreed state, winner, level and points.
# Each lets the battle begin by itself (its clock seen past the start 5 s in, before any key);
# the speed keys that follow only shorten the battle.
# What a player would do that this run does not: look at the screen, and wait for a battle
# that is not yet listed by looking again (the other starts once the battle is made).
#   run_network_far.sh <game directory> <output folder> <port probe> [faults]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2 faults=${4:-delay=150-200,seed=3}
mkdir -p "$out"
lib_init marro-far
take_ports "$3"

short_scenario "$game" "$work/short.scn"
for i in 0 1; do
  d="$work/p$i"
  game_folder "$game" "$d" none
  # The picker's first scenario is the short one.
  rm -f "$d/marro00.scn"
  cp "$work/short.scn" "$d/marro00.scn"
  settings "$d" "Net Name=Player $i" "Net Session=Far $port"
done
# The host: Multiplayer, the service, Create (names as kept), the first scenario, the Union.
printf "%s\n" "wait main_menu" "key 4" "wait dialog_shown" "pause 100" "key RETURN" "wait session_screen" \
  "click 170 545" "wait dialog_shown" "pause 100" "key RETURN" "wait dialog_shown" "pause 100" "key RETURN" \
  "wait scenario_picker" "key RETURN" "wait side_choice" "key U" "wait setup_screen" "clock hosting" > "$work/p0/script.txt"
# The guest: Multiplayer, the service, the battle once it is listed, Join (name as kept).
printf "%s\n" "wait main_menu" "key 4" "wait dialog_shown" "pause 100" "key RETURN" "wait session_screen" \
  "wait sessions_listed" "pause 300" "click 100 56" "click 60 545" "wait dialog_shown" "pause 100" "key RETURN" \
  "wait setup_screen" > "$work/p1/script.txt"
# Both: ready once both are there; the battle to its agreed end, the report, the menu, Esc.
for i in 0 1; do
  { echo "wait player_joined"; echo "wait player_joined"; echo "pause 300"; echo "click 250 200"
    battle_to_report_end; echo "wait main_menu"; echo "key ESC"; } >> "$work/p$i/script.txt"
done

net=(MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 MARRO_NET_TIMEOUT_MS=6000 MARRO_NET_FAULTS="$faults")
began=$(date +%s%N)
start_game "$work/p0" 400 "${net[@]}" MARRO_TRACE=1
# The other starts once the battle is made, however long the host takes to come so far.
while ! grep -q "^harness: clock hosting " "$work/p0/err.txt" 2>/dev/null; do
  kill -0 "${pids[0]}" 2>/dev/null || fail "the host ended before it made the battle"
  sleep 0.1
done
start_game "$work/p1" 400 "${net[@]}" MARRO_TRACE=1
wait_games
ended=$(date +%s%N)

for i in 0 1; do
  d="$work/p$i"
  passed "$d" session_screen setup_connected setup_screen setup_done battle_started network_end_agreed battle_report_end shutdown
  grep -q "^checkpoint player_joined 2$" "$d/dump.txt" || fail "player $i did not see both players"
  grep -q "^script done$" "$d/dump.txt" || fail "player $i did not finish its script"
  began_alone "$d"
  [ "$(value "$d" mp_players)" = 2 ] || fail "player $i counts $(value "$d" mp_players) players"
  [ "$(value "$d" mp_end)" = agreed ] || fail "player $i ended as '$(value "$d" mp_end)'"
  same_values "$d" "$work/p0" mp_agreed_parts mp_agreed mp_winner mp_level mp_points
  cp "$d/dump.txt" "$out/net_far_p$i.txt"
done
grep -q "^checkpoint sessions_listed 1$" "$work/p1/dump.txt" || fail "the guest never listed the battle"
echo "a battle found, joined and fought to an agreed end with every datagram late ($faults): $(value "$work/p0" mp_agreed)" \
  "winner $(value "$work/p0" mp_winner) points $(value "$work/p0" mp_points), in $(((ended - began) / 1000000)) ms"
