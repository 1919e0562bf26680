#!/usr/bin/env bash
# Two marrowdale processes on 127.0.0.1 under the null back end fight one network battle in
# which Confederate brigades stand close to Union batteries and overrun them. The guns
# taken are decided on one machine (the one that owns the attacking regiment) and must stand
# on both: both must reach the agreed end with the same agreed state and the same captured
# batteries.
# Each player marks himself ready on the set-up screen (the second first clicks the side
# column); from the battle's start only the speed keys are pressed.
# What a player would do that this run does not: look at the screen, or order the defence.
#   run_network_capture.sh <game directory> <output folder> <port probe>
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2
mkdir -p "$out"
lib_init marro-capture
take_ports "$3"

# The short battle, three minutes long (every fight for guns is over in its first two), with
# eight Union batteries of good quality in a row and five Confederate brigades a fifth of a cell
# in front of them, ordered to attack: their fire raises the batteries' stress before they
# close, and a beaten battery is taken when a random draw falls below its stress. The batteries
# are at full strength: taken guns keep at most the men the beaten battery has left, and a crew
# under the twenty men a unit needs would leave the battle at once, taking the capture with it.
short_scenario "$game" "$work/capture.scn"
sed -i -e 's/^c111,15,48,l,4,100,/c111,21.80,49,l,4,100,/' -e 's/^c112,15,42,l,4,100,/c112,21.80,51,l,4,100,/' \
  "$work/capture.scn"
for line in u11B,22,48 u13B,22,49 u21A,22,50 u22B,22,52 u23B,22,53 u32A,22,54 u42A,22,55; do
  printf "%s,l,12,100,-1,9:2,0,x,0,0,0\r\n" "$line"
done >> "$work/capture.scn"
for line in c113,21.80,53 c114,21.80,55 c121,21.80,47; do printf "%s,l,4,100,-1,9:2,0,A,0,0,0\r\n" "$line"; done >> "$work/capture.scn"
[ "$(grep -c -e '^9:33,' -e '^c1[12][1-4],21.80,' -e '^u[1-4][1-4][AB],22,.*,100,' "$work/capture.scn")" -eq 14 ] ||
  fail "the capture scenario could not be made"

# One battle in fresh folders: both processes must reach the agreed end with the same agreed
# state and the same captured batteries; true when guns were taken.
play_battle() {
  for i in 0 1; do
    d="$work/p$i"
    rm -rf "$d"
    game_folder "$game" "$d" "$work/capture.scn"
    settings "$d" "[NXCONFIG]" "SCENARIO=90" "DIFFICULTY=4"
    mode=join
    [ "$i" -eq 0 ] && mode=create
    lobby_file "$d" "$mode" "capture $port" "Player $i"
    {
      echo "wait setup_screen"
      for _ in 1 2; do echo "wait player_joined"; done
      # The host deals player 1 the Confederate side: no click in the side column.
      echo "click 250 200"
      battle_to_report_end
    } > "$d/script.txt"
  done
  start_in_turn 2 300 "${net[@]}" MARRO_NET_LOBBY=lobby.txt
  wait_games
  for i in 0 1; do
    d="$work/p$i"
    passed "$d" setup_done battle_started network_end_agreed shutdown
    [ "$(value "$d" mp_end)" = agreed ] || fail "player $i ended as '$(value "$d" mp_end)'"
    same_values "$d" "$work/p0" mp_agreed_parts mp_agreed mp_captured_guns mp_winner mp_points
    cp "$d/dump.txt" "$out/net_capture_p$i.txt"
  done
  guns=$(value "$work/p0" mp_captured_guns)
  [ -n "$guns" ] || fail "the captured guns were not noted"
  [ "$guns" != none ]
}

net=(MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 MARRO_NET_TIMEOUT_MS=6000)
# Whether guns are taken at all is the rules' draw; this battle nearly always takes some. A
# battle without a capture, agreed as every battle must be, is fought again, at most three times.
for round in 1 2 3; do
  if play_battle; then
    echo "the guns captured at $guns stand on both machines: $(value "$work/p0" mp_agreed) (battle $round)"
    exit 0
  fi
  echo "battle $round agreed without a capture"
done
fail "no guns were captured in three battles"
