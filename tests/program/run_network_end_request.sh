#!/usr/bin/env bash
# "End the battle now" in a network battle of two marrowdale processes on 127.0.0.1 under the
# null back end, connected as a lobby connects them, each in a folder of its own. The battle
# is the short one without the Union battery and the brigade coming up: the Confederates have
# more than twice the Union's strength and hold every place of value, so once two of its three
# minutes are gone their side has won. The Union player asks first, while nothing is decided:
# his machine says no (the engine plays the refusal) and the battle goes on; then, past the
# battle's middle, he pauses it with the pause key, so that it can no longer reach its end by
# the clock. The Confederate player asks past the middle: the battle ends on both machines,
# both pass the agreed end and reach the report with the same agreed state, the Confederates
# the winners. The Confederate player is the host or the client, as the last argument says.
# With "give-up" the battle is the whole first scenario, whose second Union brigade is due at
# 10:00: the Union host gives the battle up long before, so that his machine brings that line
# in at the end while the client learns of the end; both must still end with one battle.
# Nobody presses a key to go faster: each waits for the checkpoints the end passes.
#   run_network_end_request.sh <game directory> <output folder> <port probe> <host|client|give-up>
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2 asker=$4
mkdir -p "$out"
lib_init marro-end-request
take_ports "$3"
if [ "$asker" = give-up ]; then
  cp "$game/marro00.scn" "$work/short.scn"
  grep -q "^u132,.*,10:00," "$work/short.scn" || fail "the first scenario has no Union line due at 10:00"
else
  short_scenario "$game" "$work/short.scn"
  sed -i -e '/^u13A,/d' -e '/^u132,/d' "$work/short.scn"
fi
confederate=0
[ "$asker" != host ] && confederate=1

# end_request: the GAME menu from the menu bar, its seventh entry "end the battle now".
end_request() {
  printf "%s\n" "move 400 300" "pause 300" "click 20 10" "wait popup_menu" "key DOWN DOWN DOWN DOWN DOWN DOWN DOWN" "key RETURN"
}
for i in 0 1; do
  d="$work/p$i"
  game_folder "$game" "$d" "$work/short.scn"
  settings "$d" "[NXCONFIG]" "SCENARIO=90" "DIFFICULTY=3"
  mode=join
  [ "$i" -eq 0 ] && mode=create
  lobby_file "$d" "$mode" "end test $port" "Player $i"
  {
    printf "%s\n" "wait setup_screen" "wait player_joined" "wait player_joined" "pause 300"
    # The host deals the Union side to itself and the Confederate side to player 1; when the
    # host is to fight for the Confederates both change theirs in the side column.
    [ "$confederate" -eq 0 ] && printf "%s\n" "click 475 200" "pause 300"
    echo "click 250 200"
    battle_begins
    if [ "$asker" = give-up ]; then
      # The Union host gives up from the GAME menu's eighth entry; the other only looks on.
      if [ "$i" -ne "$confederate" ]; then
        printf "%s\n" "clock giving_up" "move 400 300" "pause 300" "click 20 10" "wait popup_menu" \
          "key DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN" "key RETURN"
      fi
    elif [ "$i" -eq "$confederate" ]; then
      printf "%s\n" "clock_at 18312" "clock asking"
      end_request
      # Once the end begins the battle stands at its end, where the request put it.
      printf "%s\n" "wait network_end" "clock asked"
    else
      end_request
      printf "%s\n" "clock_at 18315" "key P" "clock paused"
    fi
    report_end
  } > "$d/script.txt"
done

net=(MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 MARRO_NET_TIMEOUT_MS=6000)
start_in_turn 2 150 "${net[@]}" MARRO_NET_LOBBY=lobby.txt
wait_games

union=$((1 - confederate))
for i in 0 1; do
  d="$work/p$i"
  want=0
  [ "$i" -eq "$confederate" ] && want=1
  [ "$(value "$d" mp_side)" = "$want" ] || fail "player $i fought for side $(value "$d" mp_side), not $want"
  passed "$d" setup_done battle_started network_end_agreed battle_report_end shutdown
  began_alone "$d"
  [ "$(value "$d" mp_end)" = agreed ] || fail "player $i ended as '$(value "$d" mp_end)'"
  same_values "$d" "$work/p0" mp_agreed_parts mp_agreed mp_winner mp_level mp_points report_time
  [ "$(value "$d" mp_winner)" = 1 ] || fail "player $i names the winner $(value "$d" mp_winner)"
  cp "$d/dump.txt" "$out/net_end_request_${asker}_p$i.txt"
done
if [ "$asker" = give-up ]; then
  giving_up=$(value "$work/p$union" giving_up)
  [ -n "$giving_up" ] && [ "$giving_up" -lt $((600 * 32)) ] || fail "the Union host gave up at clock ${giving_up:-?}, not before 10:00"
  echo "the Union host gave up at clock $giving_up with a line still to arrive; both machines hold one battle"
  exit 0
fi
value "$work/p$union" effects | grep -q "nosir\*1" || fail "the Union player's request was not refused: $(value "$work/p$union" effects)"
asking=$(value "$work/p$confederate" asking) asked=$(value "$work/p$confederate" asked)
[ "$asking" -lt 18330 ] || fail "the Confederate player asked at $asking, too near the battle's end to tell"
[ "$asked" -ge 18335 ] || fail "the Confederate request at $asking left the battle at $asked"
echo "the Confederate $asker's request at clock $asking ended the network battle on both machines"
