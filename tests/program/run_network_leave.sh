#!/usr/bin/env bash
# Players who lose their game on 127.0.0.1 under the null back end must leave it cleanly.
#   run_network_leave.sh <game directory> <output folder> kick <port probe>
#     the host (started as a lobby would start it) kicks the client with Ctrl+Shift and a
#     click on its row of the set-up screen; the client, who came in through the main menu
#     (Multiplayer, the service, the session browser, its name), is told so, goes back to
#     the menu and quits with 0.
#   run_network_leave.sh <game directory> <output folder> closed|killed <port probe>
#     two players start a battle; mid-battle the host's window is closed by the system (the
#     program ends at once) or its process is killed. The client must go on alone to the end
#     of the battle, through its report, and exit with 0.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2 mode=$3
mkdir -p "$out"
lib_init "marro-$mode"
take_ports "$4"
net=(MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 MARRO_NET_TRACE=1)
host="$work/host" client="$work/client"
game_folder "$game" "$host"
game_folder "$game" "$client"
settings "$host" "[NXCONFIG]" "SCENARIO=90" "DIFFICULTY=3"
lobby_file "$host" create "leave test $port" "Host"

case "$mode" in
kick)
  # Row 1 of the set-up screen (layout y 84-91) is the client's; the keys stay held until
  # the screen has taken the click.
  cat > "$host/script.txt" <<'SCRIPT'
wait setup_screen
wait player_joined
wait player_joined
pause 300
hold CTRL SHIFT
click 400 220
pause 500
let CTRL SHIFT
wait player_left
pause 300
key ESC
SCRIPT
  # Menu row 4 is Multiplayer; the service as offered; the host's battle, first in the
  # browser's list, joined under the name kept in the settings; each dialog is answered
  # once it is up.
  settings "$client" "Net Name=Kicked"
  cat > "$client/script.txt" <<'SCRIPT'
wait main_menu
key 4
wait dialog_shown
pause 100
key RETURN
wait session_screen
wait sessions_listed
pause 300
click 100 56
click 60 545
wait dialog_shown
pause 100
key RETURN
wait setup_screen
wait setup_left
shot kicked.bmp
wait main_menu
key ESC
SCRIPT
  start_game "$host" 100 MARRO_NET_LOBBY=lobby.txt "${net[@]}"
  sleep 2
  start_game "$client" 100 "${net[@]}"
  wait_games
  passed "$host" setup_screen player_left shutdown
  passed "$client" setup_screen shutdown
  grep -q "^checkpoint main_menu 2$" "$client/dump.txt" || fail "the kicked client did not come back to the menu"
  [ "$(value "$client" mp_setup_left)" = kicked ] || fail "the client left the set-up as '$(value "$client" mp_setup_left)'"
  grep -q "^Net Name=Kicked" "$client/Marrowdale.INI" || fail "the join dialog did not keep the name"
  cp "$client/kicked.bmp" "$out/leave_kicked.bmp" || fail "the kicked client's screen was not kept"
  ;;
closed|killed)
  settings "$client" "[NXCONFIG]" "SCENARIO=90" "DIFFICULTY=3"
  lobby_file "$client" join "leave test $port" "Client"
  ready=("wait setup_screen" "wait player_joined" "wait player_joined" "pause 300" "click 250 200")
  { printf "%s\n" "${ready[@]}"; echo "wait battle_started"; echo "key PLUS"; echo "key PLUS"; echo "pause 3000";
    [ "$mode" = closed ] && echo "close"; echo "pause 100000"; } > "$host/script.txt"
  { printf "%s\n" "${ready[@]}"; battle_to_report_end; } > "$client/script.txt"
  start_game "$host" 100 MARRO_NET_LOBBY=lobby.txt "${net[@]}"
  sleep 1
  start_game "$client" 110 MARRO_NET_LOBBY=lobby.txt "${net[@]}"
  if [ "$mode" = killed ]; then
    # The host's last set-up step is done: the battle runs; a little later it is killed.
    for _ in $(seq 1 600); do grep -q "barrier 11" "$host/err.txt" 2>/dev/null && break; sleep 0.1; done
    grep -q "barrier 11" "$host/err.txt" || fail "the host's battle did not start"
    sleep 4
    # The game itself, not the timeout around it.
    game_pid=$(pgrep -P "${pids[0]}" || true)
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || fail "the host was gone before it could be killed"
  fi
  rc=0
  wait "${pids[0]}" 2>/dev/null || rc=$?
  if [ "$mode" = closed ]; then
    [ "$rc" -eq 3 ] || fail "the closed host ended with $rc"
    passed "$host" battle_started closed
  fi
  rc=0
  wait "${pids[1]}" || rc=$?
  pids=()
  [ "$rc" -eq 0 ] || fail "the client ended with $rc"
  passed "$client" setup_done battle_started player_left network_end_agreed battle_report_end shutdown
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
cp "$client/dump.txt" "$out/leave_${mode}_client.txt"
echo "network leave ($mode): the client left cleanly"
