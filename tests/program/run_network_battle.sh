#!/usr/bin/env bash
# Two or three marrowdale processes fight one network battle on 127.0.0.1 under the null back
# end, connected as a lobby would connect them (the first creates the session, the others
# join), each in a folder of its own. Every process must reach the agreed end and all dumps
# must show the same agreed state, winner, level and points, with the clocks never more than
# 3 ticks apart. The battle's scenario names two units; only the host reads it, so every
# other machine must have the names from the host to deploy those units under them. Player 1
# types a line to the others in the battle; player 0 must have heard it.
#   run_network_battle.sh <game directory> <output folder> <players> <port probe> [faults]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2 players=$3 faults=${5:-}
mkdir -p "$out"
lib_init marro-net
take_ports "$4"

short_scenario "$game" "$work/short.scn"
sed -i -e 's/^\(u131,.*\)\r$/\1,Sorrel Greys\r/' -e 's/^\(c111,.*\)\r$/\1,Thistle Rifles\r/' "$work/short.scn"
[ "$(grep -c -e ',Sorrel Greys' -e ',Thistle Rifles' "$work/short.scn")" -eq 2 ] || fail "the named units could not be made"

for i in $(seq 0 $((players - 1))); do
  d="$work/p$i"
  game_folder "$game" "$d" "$work/short.scn"
  settings "$d" "[NXCONFIG]" "SCENARIO=90" "DIFFICULTY=3"
  mode=join
  [ "$i" -eq 0 ] && mode=create
  lobby_file "$d" "$mode" "net test $port" "Player $i"
  # Ready once every player is there: each process sees every player join, itself included.
  { echo "wait setup_screen"; for _ in $(seq 1 "$players"); do echo "wait player_joined"; done; } > "$d/script.txt"
  # Player 1 says something to the others in the battle, its line seen while typed.
  chat=()
  [ "$i" -eq 1 ] && chat=("key RETURN" "key H O L D" "pause 1500" "shot chat.bmp" "key RETURN")
  { echo "pause 300"; echo "click 250 200"; battle_to_report_end "${chat[@]}"; } >> "$d/script.txt"
done

for i in $(seq 0 $((players - 1))); do
  start_game "$work/p$i" 400 MARRO_NET_LOBBY=lobby.txt MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 \
    MARRO_NET_FAULTS="$faults"
  sleep 1
done
wait_games

seen_index=()
for i in $(seq 0 $((players - 1))); do
  d="$work/p$i"
  passed "$d" setup_done battle_started network_end_agreed shutdown
  # Indices follow the order the host took the joins in: under faults a later process may
  # be taken first. Every index must be held by exactly one player.
  local_index=$(value "$d" mp_local)
  if [ -z "$faults" ]; then
    [ "$local_index" = "$i" ] || fail "player $i has index $local_index"
  else
    { [ "$local_index" -ge 0 ] && [ "$local_index" -lt "$players" ]; } || fail "player $i has index $local_index"
    ! printf "%s\n" "${seen_index[@]:-}" | grep -qx "$local_index" || fail "index $local_index is held twice"
    seen_index+=("$local_index")
  fi
  [ "$(value "$d" mp_players)" = "$players" ] || fail "player $i counts $(value "$d" mp_players) players"
  lag=$(value "$d" mp_lag)
  [ "$lag" -le 3 ] || fail "player $i was $lag ticks ahead of another"
  [ "$(value "$d" mp_end)" = agreed ] || fail "player $i ended as '$(value "$d" mp_end)'"
  same_values "$d" "$work/p0" mp_agreed_parts mp_agreed mp_winner mp_level mp_points
  [ "$(value "$d" mp_custom_names)" = "131=Sorrel Greys:Sorrel Greys;111=Thistle Rifles:Thistle Rifles" ] ||
    fail "player $i holds the custom names $(value "$d" mp_custom_names)"
  cp "$d/dump.txt" "$out/net_${players}_p${i}${faults:+_faults_${faults##*=}}.txt"
done
# The chat line goes unacknowledged: under loss it may not arrive.
if [ -z "$faults" ]; then
  value "$work/p0" mp_last_chat | grep -q "Player 1.* hold$" || fail "player 0 did not hear player 1: $(value "$work/p0" mp_last_chat)"
fi
cp "$work/p1/chat.bmp" "$out/net_${players}_chat${faults:+_faults_${faults##*=}}.bmp" || fail "player 1's chat line was not seen"
echo "network battle of $players agreed: $(value "$work/p0" mp_agreed) winner $(value "$work/p0" mp_winner) points $(value "$work/p0" mp_points)"
