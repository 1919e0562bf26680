#!/usr/bin/env bash
# Two or three marrowdale processes fight one network battle on 127.0.0.1 under the null back
# end, connected as a lobby would connect them (the first creates the session, the others
# join), each in a folder of its own. Every process must reach the agreed end and all dumps
# must show the same agreed state, winner, level and points, with the clocks never more than
# 3 ticks apart. The battle's scenario names two units; only the host reads it, so every
# other machine must have the names from the host to deploy those units under them. Player 1
# types a line to the others in the battle; player 0 must have heard it.
# Every player lets the battle begin by itself (its clock seen past the start 5 s in, before
# any key); the speed keys that follow only shorten the battle.
# Each process starts only once the host has taken the one before it into the session: the
# players' indices follow the order the host took them in, so they are the start order.
# With "saved" every player saves the battle midway through the file window; once it is over
# all start again from the main menu, the host loads its save from the picker's saved-game
# row, the others join through the session browser, and the battle goes on from the saved
# clock to an agreed end.
# With "reloaded" player 1 saves the battle midway through the file window and, a little later,
# loads that save back inside the running battle (L, the window proposing it): his machine
# alone goes back to the saved moment, and every machine must still reach the same agreed end.
#   run_network_battle.sh <game directory> <output folder> <players> <port probe> [faults|-] [saved|reloaded]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2 players=$3 faults=${5:-} then=${6:-}
[ "$faults" = "-" ] && faults=""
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
  # The file window proposes a name, Enter takes it, a key closes the outcome.
  [ "$then" = saved ] && chat+=("pause 1000" "key SHIFT+S" "pause 300" "key RETURN" "wait chosen_game_saved" "key SPACE")
  if [ "$then" = reloaded ] && [ "$i" -eq 1 ]; then
    chat+=("pause 1000" "key SHIFT+S" "pause 300" "key RETURN" "wait chosen_game_saved" "key SPACE" "clock saved_at"
      "pause 2000" "key SHIFT+L" "pause 300" "key RETURN" "wait game_loaded" "clock loaded_at")
  fi
  { echo "pause 300"; echo "click 250 200"; battle_to_report_end "${chat[@]}"; } >> "$d/script.txt"
done

# No player leaves in these runs: a loaded machine may stall one past the default time-out.
net=(MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 MARRO_NET_TIMEOUT_MS=6000)
start_in_turn "$players" 400 "${net[@]}" MARRO_NET_LOBBY=lobby.txt MARRO_NET_FAULTS="$faults"
wait_games

for i in $(seq 0 $((players - 1))); do
  d="$work/p$i"
  passed "$d" setup_done battle_started network_end_agreed shutdown
  began_alone "$d"
  local_index=$(value "$d" mp_local)
  [ "$local_index" = "$i" ] || fail "player $i has index $local_index"
  [ "$(value "$d" mp_players)" = "$players" ] || fail "player $i counts $(value "$d" mp_players) players"
  lag=$(value "$d" mp_lag)
  # A machine that went back to its saved moment is behind the others until it catches up.
  [ "$then" = reloaded ] || [ "$lag" -le 3 ] || fail "player $i was $lag ticks ahead of another"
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
if [ "$then" = reloaded ]; then
  passed "$work/p1" chosen_game_saved game_loaded
  saved_at=$(value "$work/p1" saved_at) loaded_at=$(value "$work/p1" loaded_at)
  [ -n "$saved_at" ] && [ -n "$loaded_at" ] && [ "$loaded_at" -le $((saved_at + 2)) ] ||
    fail "player 1 saved at clock ${saved_at:-?} and stood at ${loaded_at:-?} after the load: the load did not take him back"
  echo "player 1 loaded his save of clock $saved_at inside the battle; every machine still agreed"
  exit 0
fi
[ "$then" = saved ] || exit 0

# The saved battle goes on: everyone from the main menu, Multiplayer, the service as
# offered; the host creates the battle (names as kept) and loads the game it saved (the
# picker's first row, the load window proposing that file); the others find the battle in
# the browser and join it.
for i in $(seq 0 $((players - 1))); do
  d="$work/p$i"
  chosen=$(value "$d" chosen_save_clock)
  [ -n "$chosen" ] || fail "player $i saved no game"
  latest=$(grep -a "^Latest Save=" "$d/Marrowdale.INI" | tr -d '\r')
  [ -n "$latest" ] || fail "player $i keeps no latest save"
  settings "$d" "$latest" "Net Name=Player $i" "Net Session=Saved $port"
  mv "$d/dump.txt" "$d/first_dump.txt"
  printf "%s\n" "wait main_menu" "key 4" "wait dialog_shown" "pause 100" "key RETURN" "wait session_screen" > "$d/script.txt"
  if [ "$i" -eq 0 ]; then
    printf "%s\n" "click 170 545" "wait dialog_shown" "pause 100" "key RETURN" "wait dialog_shown" "pause 100" "key RETURN" \
      "wait scenario_picker" "key UP UP UP UP UP" "key RETURN" "pause 300" "key RETURN" "wait game_loaded" >> "$d/script.txt"
  else
    printf "%s\n" "wait sessions_listed" "pause 300" "click 100 56" "click 60 545" "wait dialog_shown" "pause 100" \
      "key RETURN" >> "$d/script.txt"
  fi
  { echo "wait setup_screen"; for _ in $(seq 1 "$players"); do echo "wait player_joined"; done
    # The host deals the sides in turn: the second player fights for the other side without
    # a click in the side column.
    echo "pause 300"
    echo "click 250 200"; battle_to_report_end "pause 500" "shot saved.bmp"; echo "wait main_menu"
    echo "key ESC"; } >> "$d/script.txt"
done
start_in_turn "$players" 400 "${net[@]}"
wait_games
host_clock=$(value "$work/p0" saved_network_clock)
saved_at=$(grep -a "^chosen_save_clock " "$work/p0/first_dump.txt" | head -1 | cut -d' ' -f2)
[ "$(value "$work/p0" loaded_clock)" = "$saved_at" ] ||
  fail "the host loaded the clock $(value "$work/p0" loaded_clock), saved at $saved_at"
[ "${host_clock%% *}" = "$saved_at" ] || fail "the host went on at $host_clock, saved at $saved_at"
for i in $(seq 0 $((players - 1))); do
  d="$work/p$i"
  passed "$d" setup_done battle_started network_end_agreed battle_report_end shutdown
  began_alone "$d"
  grep -q "^script done$" "$d/dump.txt" || fail "player $i did not finish its script"
  # The clock and the deadline the host loaded, on every machine as the battle goes on.
  [ "$(value "$d" saved_network_clock)" = "$host_clock" ] ||
    fail "player $i went on at $(value "$d" saved_network_clock), the host at $host_clock"
  side=0
  [ "$i" -eq 1 ] && side=1
  [ "$(value "$d" saved_network_side)" = "$side" ] || fail "player $i went on for side $(value "$d" saved_network_side)"
  [ "$(value "$d" mp_end)" = agreed ] || fail "player $i ended the saved battle as '$(value "$d" mp_end)'"
  same_values "$d" "$work/p0" mp_agreed_parts mp_agreed mp_winner mp_level mp_points
  cp "$d/dump.txt" "$out/net_${players}_saved_p${i}.txt"
  cp "$d/saved.bmp" "$out/net_${players}_saved_p${i}.bmp" || fail "player $i's saved battle was not seen"
done
echo "the saved network battle went on from clock ${host_clock%% *} to an agreed end"
