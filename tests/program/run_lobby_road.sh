#!/usr/bin/env bash
# The lobby road: tools/nxhost loads the plug-in, changes the offer to a short battle,
# prelaunches, and starts two marrowdale processes in folders of their own (one creates the
# session, one joins) under the null back end on 127.0.0.1; both must fight the offered
# battle to its agreed end.
#   run_lobby_road.sh <game directory> <nxhost> <output folder> <port base>
set -euo pipefail
game=$1 nxhost=$2 out=$3 port=$4
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/marro-lobby-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  cat "$work/nxhost.out" 2>/dev/null || true
  for d in "$work"/g*; do echo "--- $d"; cat "$d/dump.txt" 2>/dev/null || true; done
  exit 1
}
link_game() {
  mkdir -p "$1"
  for f in "$game"/*; do
    [ "$(basename "$f")" = "Marrowdale.INI" ] || ln -s "$f" "$1/"
  done
  sed -e 's/^11:2,1,9,1858,F/9:36,1,9,1858,F/' -e '/^+uP 5/d' -e '/^+uR3 3/d' "$game/marro00.scn" > "$1/marro89.scn"
}
link_game "$work/host"
printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\n" > "$work/host/Marrowdale.INI"
for g in g0 g1; do
  link_game "$work/$g"
  cat > "$work/$g/script.txt" <<'SCRIPT'
wait setup_screen
wait player_joined
wait player_joined
pause 300
click 250 200
wait battle_started
key PLUS
key PLUS
wait network_end_agreed
wait report_continue
click 400 540
wait award_shown
click 400 300
wait award_shown
click 400 300
wait award_shown
click 400 300
wait battle_report_end
click 700 540
SCRIPT
done
cat > "$work/nxhost.txt" <<EOF2
open
change 90 0 3 Short battle
prelaunch
env PLAT_BACKEND=null
env SDL_AUDIODRIVER=dummy
env MARRO_SCRIPT=script.txt
env MARRO_DUMP=dump.txt
env MARRO_NET_PORT_BASE=$port
env MARRO_NET_PORT_COUNT=8
timeout 400
launch $work/host/marrowdale $work/g0 $work/g1
close
EOF2
(cd "$work/host" && PLAT_BACKEND=null timeout 450 "$nxhost" --plugin "$work/host/libNXMarro.so" --script "$work/nxhost.txt" > "$work/nxhost.out" 2>&1) || fail "nxhost ended with $?"
grep -q "^LAUNCHED $work/g0 0$" "$work/nxhost.out" || fail "the creating game did not end well"
grep -q "^LAUNCHED $work/g1 0$" "$work/nxhost.out" || fail "the joining game did not end well"
value() { grep -E "^$2 " "$work/$1/dump.txt" | head -1 | cut -d' ' -f2-; }
for g in g0 g1; do
  grep -q "^SCENARIO=90" "$work/$g/Marrowdale.INI" || fail "$g lacks the offered scenario"
  for c in setup_done battle_started network_end_agreed; do
    grep -q "^checkpoint $c 1$" "$work/$g/dump.txt" || fail "$g did not pass $c"
  done
  for k in mp_agreed mp_winner mp_level mp_points; do
    [ "$(value $g $k)" = "$(value g0 $k)" ] || fail "$k differs"
  done
  cp "$work/$g/dump.txt" "$out/lobby_road_$g.txt"
done
echo "lobby road agreed: $(value g0 mp_agreed) winner $(value g0 mp_winner)"
