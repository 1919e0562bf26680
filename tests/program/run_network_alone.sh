#!/usr/bin/env bash
# A network battle of two or three marrowdale processes on 127.0.0.1 under the null back end
# that nobody touches once it has begun: each player marks himself ready on the set-up screen
# (connected as a lobby would connect them), and from the battle's start no key is pressed
# until the report. Within a bounded wait every process's clock must have passed the start
# (a battle that stands still fails at once, naming the player); the battle runs at the speed
# it began with to an agreed end on every machine.
# With "host-speed" only the host presses "+" twice, once its battle has been seen running:
# every machine must end the battle at the host's speed.
# With "sync-keys" every player presses F5, clicks and presses Esc, four times over, while the
# set-up synchronises the machines: nobody may be sent back to the menu or left at a step.
# What a player would do that this run does not: look at the screen (the runs under Xvfb do).
#   run_network_alone.sh <game directory> <output folder> <players> <port probe> [host-speed|sync-keys]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2 players=$3 speed=${5:-}
mkdir -p "$out"
lib_init marro-alone
take_ports "$4"

short_scenario "$game" "$work/short.scn"
folders=()
for i in $(seq 0 $((players - 1))); do
  d="$work/p$i"
  folders+=("$d")
  game_folder "$game" "$d" "$work/short.scn"
  settings "$d" "[NXCONFIG]" "SCENARIO=90" "DIFFICULTY=3"
  mode=join
  [ "$i" -eq 0 ] && mode=create
  lobby_file "$d" "$mode" "alone $port" "Player $i"
  {
    echo "wait setup_screen"
    # Ready as soon as every player is there, without the pause the other runs leave first.
    for _ in $(seq 1 "$players"); do echo "wait player_joined"; done
    echo "click 250 200"
    if [ "$speed" = sync-keys ]; then
      echo "wait setup_started"
      for _ in 1 2 3 4; do printf "%s\n" "key F5" "click 400 300" "key ESC"; done
    fi
    battle_begins
    [ "$speed" = host-speed ] && [ "$i" -eq 0 ] && printf "%s\n" "key PLUS" "key PLUS"
    report_end
  } > "$d/script.txt"
done

start_in_turn "$players" 200 MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 MARRO_NET_TIMEOUT_MS=6000 \
  MARRO_NET_LOBBY=lobby.txt
# The set-up and 5 s of battle: well within a minute and a half even on a loaded machine.
clocks_moved 150 "${folders[@]}"
wait_games

want=1
[ "$speed" = host-speed ] && want=2
for i in $(seq 0 $((players - 1))); do
  d="$work/p$i"
  passed "$d" setup_done battle_started network_end_agreed battle_report_end shutdown
  grep -q "^checkpoint setup_left" "$d/dump.txt" && fail "player $i left the set-up"
  began_alone "$d"
  grep -q "^script done$" "$d/dump.txt" || fail "player $i did not finish its script"
  [ "$(value "$d" mp_end)" = agreed ] || fail "player $i ended as '$(value "$d" mp_end)'"
  [ "$(value "$d" mp_players)" = "$players" ] || fail "player $i counts $(value "$d" mp_players) players"
  lag=$(value "$d" mp_lag)
  [ "$lag" -le 3 ] || fail "player $i was $lag ticks ahead of another"
  [ "$(value "$d" mp_speed)" = "$want" ] || fail "player $i ended the battle at speed $(value "$d" mp_speed), not $want"
  same_values "$d" "$work/p0" mp_agreed_parts mp_agreed mp_winner mp_level mp_points
  cp "$d/dump.txt" "$out/net_alone_${players}${speed:+_$speed}_p$i.txt"
done
echo "a network battle of $players began and ran by itself${speed:+ ($speed)}:" \
  "clocks 5 s in $(for d in "${folders[@]}"; do printf "%s " "$(value "$d" battle_running)"; done)from $(value "$work/p0" battle_start)"
