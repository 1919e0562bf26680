#!/usr/bin/env bash
# Players who lose their game on 127.0.0.1 under the null back end must leave it cleanly.
#   run_network_leave.sh <game directory> <output folder> kick <port probe>
#     the host (started as a lobby would start it) kicks the client with Ctrl+Shift and a
#     click on its row of the set-up screen; the client, who came in through the main menu
#     (Multiplayer, the service, the session browser, its name), is told so, goes back to
#     the menu and quits with 0.
#   run_network_leave.sh <game directory> <output folder> closed|killed <port probe> [players]
#     two (or more) players start a battle; mid-battle the host's window is closed by the
#     system (the program ends at once) or its process is killed. The clients go on to the
#     end of the battle, through the report, and exit with 0. One client left alone has no
#     one to agree with: it says so and shows its own report. Two or more follow the new
#     host and agree within a few seconds of the battle's end.
#   run_network_leave.sh <game directory> <output folder> stopped <port probe> [players]
#     the last client is stopped (SIGSTOP) mid-battle for longer than the session's time-out,
#     then let go: the others agree without it; it learns at once that it was dropped, says so,
#     leaves the battle (and, started by a lobby, the program) and never claims an agreed end.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2 mode=$3 players=${5:-2}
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
closed|killed|stopped)
  settings "$client" "[NXCONFIG]" "SCENARIO=90" "DIFFICULTY=3"
  lobby_file "$client" join "leave test $port" "Client"
  clients=("$client")
  for k in $(seq 2 $((players - 1))); do
    game_folder "$game" "$work/client$k"
    settings "$work/client$k" "[NXCONFIG]" "SCENARIO=90" "DIFFICULTY=3"
    lobby_file "$work/client$k" join "leave test $port" "Client $k"
    clients+=("$work/client$k")
  done
  ready=("wait setup_screen")
  for _ in $(seq 1 "$players"); do ready+=("wait player_joined"); done
  ready+=("pause 300" "click 250 200")
  last=${clients[-1]}
  if [ "$mode" = stopped ]; then
    { printf "%s\n" "${ready[@]}"; battle_to_report_end; } > "$host/script.txt"
  else
    # The host leaves a few seconds into the battle, which begins by itself.
    { printf "%s\n" "${ready[@]}"; echo "wait battle_started"; echo "pause 3000";
      [ "$mode" = closed ] && echo "close"; echo "pause 100000"; } > "$host/script.txt"
  fi
  for c in "${clients[@]}"; do
    if [ "$mode" = stopped ] && [ "$c" = "$last" ]; then
      # Dropped by the others while it stood still: told so on its way back, it leaves.
      { printf "%s\n" "${ready[@]}"; battle_begins; echo "wait network_dropped"; } > "$c/script.txt"
    elif [ "$mode" != stopped ] && [ "$players" -eq 2 ]; then
      # Left alone, or taken for gone by the others: the end is not agreed, and said so.
      { printf "%s\n" "${ready[@]}"; battle_to_report_end | sed 's/^wait network_end_agreed$/wait network_end_failed/'; } > "$c/script.txt"
    else
      { printf "%s\n" "${ready[@]}"; battle_to_report_end; } > "$c/script.txt"
    fi
  done
  start_game "$host" 100 MARRO_NET_LOBBY=lobby.txt "${net[@]}"
  sleep 1
  for c in "${clients[@]}"; do
    start_game "$c" 110 MARRO_NET_LOBBY=lobby.txt "${net[@]}"
    sleep 0.5
  done
  # The host's last set-up step is done: the battle runs; a little later it is disturbed.
  if [ "$mode" != closed ]; then
    for _ in $(seq 1 600); do grep -q "barrier 14" "$host/err.txt" 2>/dev/null && break; sleep 0.1; done
    grep -q "barrier 14" "$host/err.txt" || fail "the host's battle did not start"
    sleep 4
  fi
  if [ "$mode" = killed ]; then
    # The game itself, not the timeout around it.
    game_pid=$(pgrep -P "${pids[0]}" || true)
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || fail "the host was gone before it could be killed"
  elif [ "$mode" = stopped ]; then
    # Well past the session's time-out (6 s): the others have taken it for gone.
    game_pid=$(pgrep -P "${pids[-1]}" || true)
    [ -n "$game_pid" ] && kill -STOP "$game_pid" 2>/dev/null || fail "the last client was gone before it could be stopped"
    sleep 9
    kill -CONT "$game_pid"
  fi
  rc=0
  wait "${pids[0]}" 2>/dev/null || rc=$?
  if [ "$mode" = closed ]; then
    [ "$rc" -eq 3 ] || fail "the closed host ended with $rc"
    passed "$host" battle_started closed
  elif [ "$mode" = stopped ]; then
    [ "$rc" -eq 0 ] || fail "the host ended with $rc"
  fi
  for k in $(seq 1 $((${#pids[@]} - 1))); do
    rc=0
    wait "${pids[$k]}" || rc=$?
    [ "$rc" -eq 0 ] || fail "client $k ended with $rc"
  done
  pids=()
  agreeing=()
  [ "$mode" = stopped ] && agreeing=("$host")
  if [ "$mode" = stopped ]; then
    # The stopped client stood still 4 s in: it is dropped before its 5 s mark is taken.
    began_alone "$host" "${clients[@]:0:${#clients[@]}-1}"
  else
    began_alone "${clients[@]}"
  fi
  for c in "${clients[@]}"; do
    if [ "$mode" = stopped ] && [ "$c" = "$last" ]; then
      passed "$c" setup_done battle_started network_dropped shutdown
      [ "$(value "$c" mp_end)" = dropped ] || fail "the dropped client ended as '$(value "$c" mp_end)'"
    elif [ "$mode" != stopped ] && [ "$players" -eq 2 ]; then
      passed "$c" setup_done battle_started player_left network_end_failed battle_report_end shutdown
      [ "$(value "$c" mp_end)" = alone ] || fail "the lone client ended as '$(value "$c" mp_end)'"
    else
      agreeing+=("$c")
    fi
  done
  for c in "${clients[@]}" "$host"; do
    if grep -q "^checkpoint network_end_agreed " "$c/dump.txt" 2>/dev/null; then
      printf "%s\n" "${agreeing[@]}" | grep -qx "$c" || fail "$(basename "$c") claims an agreed end"
    fi
  done
  for c in "${agreeing[@]}"; do
    passed "$c" setup_done battle_started network_end_agreed battle_report_end shutdown
    # Who went mid-battle, and perhaps the others after their end: seen at least once.
    grep -q "^checkpoint player_left " "$c/dump.txt" || fail "$(basename "$c") saw nobody leave"
    [ "$(value "$c" mp_end)" = agreed ] || fail "$(basename "$c") ended as '$(value "$c" mp_end)'"
    same_values "$c" "${agreeing[0]}" mp_agreed_parts mp_agreed mp_winner mp_level mp_points
    ms=$(value "$c" mp_end_ms)
    [ "$ms" -le 5000 ] || fail "$(basename "$c") took $ms ms to agree on the end"
  done
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
cp "$client/dump.txt" "$out/leave_${mode}_${players}_client.txt"
echo "network leave ($mode): the client left cleanly"
