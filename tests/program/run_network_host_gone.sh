#!/usr/bin/env bash
# The host of three players goes before the battle begins, on 127.0.0.1 under the null back
# end: its window is closed by the system (the program ends at once).
#   run_network_host_gone.sh <game directory> <output folder> setup|copy <port probe>
#     setup: while every player is on the set-up screen (the host not yet ready);
#     copy:  as the scenario copy begins, once every player has marked himself ready.
# Nobody else holds the scenario, so neither the client the session makes the new host nor
# the other one may wait at a step of the copy or on the set-up screen: each is told the host
# has gone, leaves the set-up within a few seconds of the host's end (not after the minute a
# wait may last) and ends with 0. What a player would also do and this run does not: press
# Esc himself on the set-up screen (other runs do).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2 mode=$3
mkdir -p "$out"
lib_init "marro-host-gone-$mode"
take_ports "$4"
net=(MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 MARRO_NET_TRACE=1)
host="$work/host"
clients=("$work/client1" "$work/client2")
for d in "$host" "${clients[@]}"; do
  game_folder "$game" "$d"
  settings "$d" "[NXCONFIG]" "SCENARIO=90" "DIFFICULTY=3"
done
lobby_file "$host" create "host gone $port" "Host"
lobby_file "${clients[0]}" join "host gone $port" "Client 1"
lobby_file "${clients[1]}" join "host gone $port" "Client 2"
ready=("wait setup_screen" "wait player_joined" "wait player_joined" "wait player_joined" "pause 300")
case "$mode" in
setup) { printf "%s\n" "${ready[@]}"; echo "close"; echo "pause 100000"; } > "$host/script.txt" ;;
copy) { printf "%s\n" "${ready[@]}" "click 250 200" "wait setup_started" "close" "pause 100000"; } > "$host/script.txt" ;;
*) fail "unknown mode $mode" ;;
esac
for c in "${clients[@]}"; do
  printf "%s\n" "${ready[@]}" "click 250 200" "wait setup_left" "shot host_gone.bmp" > "$c/script.txt"
done
start_game "$host" 100 MARRO_NET_LOBBY=lobby.txt "${net[@]}"
for c in "${clients[@]}"; do
  # Each joins once the host has taken the one before: the first client becomes the new host.
  before=$(grep -c "player [0-9]* joined" "$host/err.txt" 2>/dev/null || true)
  start_game "$c" 100 MARRO_NET_LOBBY=lobby.txt "${net[@]}"
  for _ in $(seq 1 600); do
    [ "$(grep -c "player [0-9]* joined" "$host/err.txt" 2>/dev/null || true)" -gt "${before:-0}" ] && break
    sleep 0.1
  done
done
rc=0
wait "${pids[0]}" 2>/dev/null || rc=$?
[ "$rc" -eq 3 ] || fail "the closed host ended with $rc"
gone_at=$SECONDS
for k in 1 2; do
  rc=0
  wait "${pids[$k]}" || rc=$?
  [ "$rc" -eq 0 ] || fail "client $k ended with $rc"
done
pids=()
took=$((SECONDS - gone_at))
# The old wait lasted a minute; a few seconds (the session's time-out and the notice) remain.
[ "$took" -le 20 ] || fail "the clients left the set-up $took s after the host had gone"
passed "$host" setup_screen closed
[ "$mode" = copy ] && passed "$host" setup_started
for c in "${clients[@]}"; do
  passed "$c" setup_screen setup_left shutdown
  [ "$(value "$c" mp_setup_left)" = "host gone" ] || fail "$(basename "$c") left the set-up as '$(value "$c" mp_setup_left)'"
  ! grep -q "^checkpoint battle_started " "$c/dump.txt" || fail "$(basename "$c") began a battle without its host"
done
cp "${clients[0]}/host_gone.bmp" "$out/host_gone_${mode}_new_host.bmp" || fail "the new host's screen was not kept"
cp "${clients[1]}/host_gone.bmp" "$out/host_gone_${mode}_client.bmp" || fail "the client's screen was not kept"
echo "network host gone ($mode): every client left the set-up, told why"
