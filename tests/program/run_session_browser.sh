#!/usr/bin/env bash
# The menu's road into a network battle: two marrowdale processes on 127.0.0.1 under the null
# back end, each in a folder of its own. The first chooses the service, creates a battle on
# the session browser, picks a scenario and a side; the second finds that battle in its
# browser, joins it, and both meet on the set-up screen with two players, then leave it.
#   run_session_browser.sh <game directory> <output folder> <port base>
set -euo pipefail
game=$1 out=$2 port=$3
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/marro-browser-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for d in "$work"/p*; do echo "--- $d"; cat "$d/dump.txt" 2>/dev/null || true; tail -n 20 "$d/err.txt" 2>/dev/null || true; done
  exit 1
}

for i in 0 1; do
  d="$work/p$i"
  mkdir -p "$d"
  for f in "$game"/*; do
    [ "$(basename "$f")" = "Marrowdale.INI" ] || ln -s "$f" "$d/"
  done
  printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\nNet Name=Player %s\r\nNet Session=Browser %s\r\n" "$i" "$port" > "$d/Marrowdale.INI"
done
# The host: Multiplayer, the service, Create (names as kept), two players, the first
# scenario, the Union; it leaves once the other player is there.
cat > "$work/p0/script.txt" <<'SCRIPT'
wait main_menu
key 4
pause 500
key RETURN
wait session_screen
click 170 545
pause 500
key RETURN
pause 500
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
pause 500
key RETURN
wait session_screen
wait sessions_listed
pause 300
shot browser.bmp
click 100 56
click 60 545
pause 500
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
  (cd "$work/p$i" && exec env PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 \
     MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt timeout -k 5 200 "$work/p$i/marrowdale" > out.txt 2> err.txt) &
  pids+=($!)
  sleep 1
done
rcs=0
for p in "${pids[@]}"; do wait "$p" || rcs=$?; done
pids=()
[ "$rcs" -eq 0 ] || fail "a process ended with $rcs"

for i in 0 1; do
  for c in session_screen setup_connected setup_screen shutdown; do
    grep -q "^checkpoint $c 1$" "$work/p$i/dump.txt" || fail "player $i did not pass $c"
  done
  grep -q "^checkpoint player_joined 2$" "$work/p$i/dump.txt" || fail "player $i did not see both players"
  grep -q "^script done$" "$work/p$i/dump.txt" || fail "player $i did not finish its script"
done
grep -q "^checkpoint sessions_listed 1$" "$work/p1/dump.txt" || fail "the guest never listed the battle"
cp "$work/p1/browser.bmp" "$out/session_browser.bmp"
echo "the session browser led both players to the set-up screen"
