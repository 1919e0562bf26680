#!/usr/bin/env bash
# An evening of network play from the main menu: the same three marrowdale processes fight two
# network battles in a row on 127.0.0.1 under the null back end, each in a folder of its own.
# The first process hosts the first battle, the other two find it in the session browser and
# join. At its report the host goes back to the main menu first and the others follow once
# they have seen him leave. The second battle is hosted by the second process, which joined
# the first; the first process, which hosted before, and the third join the battle of this
# other host. Every battle must begin by itself on every machine, reach the agreed end and
# the report, and all dumps must show the same agreed state for each battle; the second
# battle counts three players with the indices of its own session.
# The scenario picker's first row is the short battle of the other network runs.
# What a player would do that the script leaves out: it sets the speed to its fastest once
# the battle has begun by itself, only to reach the end sooner.
#   run_network_evening.sh <game directory> <output folder> <port probe>
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2
mkdir -p "$out"
lib_init marro-evening
take_ports "$3"

short_scenario "$game" "$work/short.scn"
for i in 0 1 2; do
  d="$work/p$i"
  game_folder "$game" "$d" none
  # The picker's first row: the short battle.
  rm -f "$d/marro00.scn"
  cp "$work/short.scn" "$d/marro00.scn"
  settings "$d" "Net Name=Player $i" "Net Session=Evening $port $i"
done

# host_battle: Multiplayer, the service as offered, Create (names as kept) for three, the picker's first
# row, the Union.
host_battle() {
  printf "%s\n" "wait main_menu" "key 4" "wait dialog_shown" "pause 100" "key RETURN" "wait session_screen" \
    "click 170 545" "wait dialog_shown" "pause 100" "key RETURN" "wait dialog_shown" "pause 100" "key DOWN" "key RETURN" \
    "wait scenario_picker" "key RETURN" "wait side_choice" "key U" "wait setup_screen"
}
# join_battle <shot>: Multiplayer, the service, the battle once the browser lists it (seen in
# the shot), Join (name as kept).
join_battle() {
  printf "%s\n" "wait main_menu" "key 4" "wait dialog_shown" "pause 100" "key RETURN" "wait session_screen" \
    "wait sessions_listed" "pause 300" "shot $1" "click 100 56" "click 60 545" "wait dialog_shown" "pause 100" \
    "key RETURN" "wait setup_screen"
}
# fight: ready once all three are there (each process sees every player join, itself
# included), the battle begun by itself and fought to its report.
fight() {
  printf "%s\n" "wait player_joined" "wait player_joined" "wait player_joined" "pause 300" "click 250 200"
  battle_to_report_end | sed '$d'
}
# to_menu [after]: the report's main-menu button, at once or once the host has left.
to_menu() {
  [ $# -eq 0 ] || echo "wait player_left"
  echo "click 700 540"
}

{ host_battle; fight; to_menu; join_battle browser0.bmp; fight; to_menu; echo "wait main_menu"; echo "key ESC"; } > "$work/p0/script.txt"
{ join_battle browser1.bmp; fight; to_menu after; host_battle; fight; to_menu; echo "wait main_menu"; echo "key ESC"; } > "$work/p1/script.txt"
{ join_battle browser2.bmp; fight; to_menu after; join_battle browser2b.bmp; fight; to_menu; echo "wait main_menu"; echo "key ESC"; } > "$work/p2/script.txt"

# Each joiner starts once the one before it is in, so that the indices follow the start order.
net=(MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 MARRO_NET_TIMEOUT_MS=6000)
start_in_turn 3 300 "${net[@]}"
wait_games

# count <folder> <checkpoint>: how often the dump shows it passed.
count() { grep -E "^checkpoint $2 " "$1/dump.txt" | head -1 | cut -d' ' -f3; }

for i in 0 1 2; do
  d="$work/p$i"
  grep -q "^script done$" "$d/dump.txt" || fail "player $i did not finish its evening"
  for c in setup_done battle_started network_end_agreed battle_report_end; do
    [ "$(count "$d" "$c")" = 2 ] || fail "player $i passed $c $(count "$d" "$c") times in two battles"
  done
  [ "$(count "$d" network_end_failed)" = "" ] || fail "player $i had a battle end that was not agreed"
  # The second battle began by itself too, and counted the second session's players.
  began_alone "$d"
  [ "$(value "$d" mp_players)" = 3 ] || fail "player $i counts $(value "$d" mp_players) players in the second battle"
  same_values "$d" "$work/p0" mp_agreed_1 mp_agreed_2 mp_agreed_parts mp_winner mp_level mp_points
done
# The second session's host is the second process; the others joined it in either order.
[ "$(value "$work/p1" mp_local)" = 0 ] || fail "the second battle's host has index $(value "$work/p1" mp_local)"
[ "$(value "$work/p0" mp_local) $(value "$work/p2" mp_local)" = "1 2" ] || [ "$(value "$work/p0" mp_local) $(value "$work/p2" mp_local)" = "2 1" ] ||
  fail "the joiners of the second battle have the indices $(value "$work/p0" mp_local) and $(value "$work/p2" mp_local)"
cp "$work/p1/browser1.bmp" "$out/session_browser.bmp"
cp "$work/p0/browser0.bmp" "$out/session_browser_second.bmp"
for i in 0 1 2; do cp "$work/p$i/dump.txt" "$out/net_evening_p$i.txt"; done
echo "two network battles in a row agreed: $(value "$work/p0" mp_agreed_1), then $(value "$work/p0" mp_agreed_2)"
