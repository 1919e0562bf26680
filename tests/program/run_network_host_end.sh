#!/usr/bin/env bash
# The host of three marrowdale processes dies inside the end of the battle, on 127.0.0.1
# under the null back end, connected as a lobby connects them (the line as MARRO_NET_FAULTS
# makes it). The short battle runs to its end by the clock; the given milliseconds after the
# host's end exchange began, its process is killed. The two others, at whatever step of the
# exchange each stood, must each reach the report within the session's bounds and say either
# that the end was agreed or that it was not; both show and save the same end clock, and two
# that say "agreed" hold the same agreed state, points and winner. The run prints which it was.
#   run_network_host_end.sh <game directory> <output folder> <port probe> <milliseconds>
# What a player would also do and this run does not: press Esc on the report to leave early.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2 delay_ms=$4
mkdir -p "$out"
lib_init marro-host-end
take_ports "$3"
short_scenario "$game" "$work/short.scn"
for i in 0 1 2; do
  d="$work/p$i"
  game_folder "$game" "$d" "$work/short.scn"
  settings "$d" "[NXCONFIG]" "SCENARIO=90" "DIFFICULTY=3"
  mode=join
  [ "$i" -eq 0 ] && mode=create
  lobby_file "$d" "$mode" "host end $port" "Player $i"
  {
    printf "%s\n" "wait setup_screen" "wait player_joined" "wait player_joined" "wait player_joined" "pause 300"
    echo "click 250 200"
    battle_begins
    printf "%s\n" "key PLUS" "key PLUS"
    if [ "$i" -eq 0 ]; then
      echo "pause 100000"
    else
      # Agreed or not, the end leads to the report: its buttons come once it is settled.
      report_end | sed 's/^wait network_end_agreed$/wait network_end/'
    fi
  } > "$d/script.txt"
done

net=(MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 MARRO_NET_TIMEOUT_MS=6000)
start_in_turn 3 300 "${net[@]}" MARRO_NET_LOBBY=lobby.txt
# The host's end exchange begins when its battle reaches its end by the clock.
for _ in $(seq 1 1800); do grep -q "^net .*: end: host 1" "$work/p0/err.txt" 2>/dev/null && break; sleep 0.1; done
grep -q "^net .*: end: host 1" "$work/p0/err.txt" || fail "the host's end never began"
sleep "$(awk -v ms="$delay_ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
game_pid=$(pgrep -P "${pids[0]}" || true)
[ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || fail "the host was gone before it could be killed"
killed_at=$SECONDS
rc=0
wait "${pids[0]}" 2>/dev/null || rc=$?
for k in 1 2; do
  rc=0
  wait "${pids[$k]}" || rc=$?
  [ "$rc" -eq 0 ] || fail "player $k ended with $rc"
done
pids=()
took=$((SECONDS - killed_at))
agreed=()
for k in 1 2; do
  d="$work/p$k"
  passed "$d" setup_done battle_started network_end battle_report_end shutdown
  end=$(value "$d" mp_end)
  case "$end" in
  agreed) agreed+=("$d") ;;
  "") fail "player $k's end says nothing" ;;
  *) grep -q "^checkpoint network_end_failed " "$d/dump.txt" || fail "player $k ended as '$end' without saying so" ;;
  esac
  cp "$d/dump.txt" "$out/net_host_end_${delay_ms}_p$k.txt"
done
# Whoever hosted its end, and whether it was agreed or not, every survivor shows and saves the
# battle's end at the same clock: the end minute.
for key in report_time saved_clock; do
  [ -n "$(value "$work/p1" $key)" ] || fail "player 1 noted no $key"
done
same_values "$work/p1" "$work/p2" report_time saved_clock
if [ ${#agreed[@]} -eq 2 ]; then
  same_values "${agreed[0]}" "${agreed[1]}" mp_agreed_parts mp_agreed mp_winner mp_level mp_points
fi
echo "host killed ${delay_ms} ms into its end: ${#agreed[@]} of 2 agreed ($(value "$work/p1" mp_end), $(value "$work/p2" mp_end)), both ended at clock $(value "$work/p1" report_time), the last $took s after"
