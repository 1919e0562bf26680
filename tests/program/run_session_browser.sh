#!/usr/bin/env bash
# The menu's road into a network battle: two marrowdale processes on 127.0.0.1 under the null
# back end, each in a folder of its own. The first chooses the service, creates a battle on
# the session browser, picks a scenario and a side; the second finds that battle in its
# browser, joins it, and both meet on the set-up screen with two players, then leave it.
#   run_session_browser.sh <game directory> <output folder> <port probe>
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2
mkdir -p "$out"
lib_init marro-browser
take_ports "$3"

for i in 0 1; do
  game_folder "$game" "$work/p$i" none
  settings "$work/p$i" "Net Name=Player $i" "Net Session=Browser $port"
done
# The host: Multiplayer, the service, Create (names as kept), two players, the first
# scenario, the Union; it leaves once the other player is there.
cat > "$work/p0/script.txt" <<'SCRIPT'
wait main_menu
key 4
wait dialog_shown
pause 100
key RETURN
wait session_screen
click 170 545
wait dialog_shown
pause 100
key RETURN
wait dialog_shown
pause 100
key RETURN
wait scenario_picker
key RETURN
wait side_choice
key U
wait setup_screen
wait player_joined
wait player_joined
pause 500
key ESC
wait main_menu
key ESC
SCRIPT
# The guest: Multiplayer, the service, the battle once it is listed, Join (name as kept).
cat > "$work/p1/script.txt" <<'SCRIPT'
wait main_menu
key 4
wait dialog_shown
pause 100
key RETURN
wait session_screen
wait sessions_listed
pause 300
shot browser.bmp
click 100 56
click 60 545
wait dialog_shown
pause 100
key RETURN
wait setup_screen
wait player_joined
wait player_joined
pause 500
key ESC
wait main_menu
key ESC
SCRIPT

for i in 0 1; do
  start_game "$work/p$i" 200 MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 MARRO_NET_TIMEOUT_MS=6000
  sleep 1
done
wait_games

for i in 0 1; do
  passed "$work/p$i" session_screen setup_connected setup_screen shutdown
  grep -q "^checkpoint player_joined 2$" "$work/p$i/dump.txt" || fail "player $i did not see both players"
  grep -q "^script done$" "$work/p$i/dump.txt" || fail "player $i did not finish its script"
done
grep -q "^checkpoint sessions_listed 1$" "$work/p1/dump.txt" || fail "the guest never listed the battle"
cp "$work/p1/browser.bmp" "$out/session_browser.bmp"
echo "the session browser led both players to the set-up screen"
