#!/usr/bin/env bash
# The lobby road with an edited offer: nxhost (standing in for the lobby program) loads the plug-in,
# offers the short battle with a changed difficulty chosen in the modify dialog, prelaunches,
# and starts two marrowdale processes (create and join) in folders of their own on 127.0.0.1
# under the null back end. Both must play the offered battle to the end of their reports.
#   run_lobby_modify.sh <game directory> <nxhost program> <output folder> <port base>
set -euo pipefail
game=$1 nxhost=$2 out=$3 port=$4
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/marro-lobby-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  cat "$work/nxhost.txt" 2>/dev/null || true
  for d in "$work"/p*; do echo "--- $d"; cat "$d/dump.txt" 2>/dev/null || true; tail -n 20 "$d/err.txt" 2>/dev/null || true; done
  exit 1
}

# A short scenario: the first one's armies, six minutes of battle, one objective.
sed -e 's/^11:2,1,9,1858,F/9:36,1,9,1858,F/' -e '/^+uP 5/d' -e '/^+uR3 3/d' "$game/marro00.scn" > "$work/short.scn"
grep -q '^9:36,' "$work/short.scn" || fail "the short scenario could not be made"
title=$(head -n 1 "$work/short.scn" | tr -d '\r')

# The plug-in's folder: the library, its texts and the scenarios it lists.
mkdir -p "$work/plugin" "$work/host"
for f in libNXMarro.so nxdll.TXT nxdll.FRE nxdll.GER vorlak.pcx vorlak.TXT vorlak.FRE vorlak.GER; do cp "$game/$f" "$work/plugin/"; done
cp "$work/short.scn" "$work/plugin/marro89.scn"

for i in 0 1; do
  d="$work/p$i"
  mkdir -p "$d"
  for f in "$game"/*; do
    [ "$(basename "$f")" = "Marrowdale.INI" ] || ln -s "$f" "$d/"
  done
  cp "$work/short.scn" "$d/marro89.scn"
  printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\n" > "$d/Marrowdale.INI"
  { echo "wait setup_screen"; echo "wait player_joined"; echo "wait player_joined"; } > "$d/script.txt"
  cat >> "$d/script.txt" <<'SCRIPT'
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

# The host offers scenario 89 (stored plus one), then the player chooses the third difficulty
# in the modify dialog and confirms it.
cat > "$work/host.txt" <<HOST
open
change 90 0 1 $title
click difficulty
key down
key down
key enter
click ok
modify
prelaunch
env PLAT_BACKEND=null
env SDL_AUDIODRIVER=dummy
env MARRO_NET_PORT_BASE=$port
env MARRO_NET_PORT_COUNT=8
env MARRO_SCRIPT=script.txt
env MARRO_DUMP=dump.txt
timeout 400
launch $work/p0/marrowdale $work/p0 $work/p1
close
HOST
(cd "$work/host" && PLAT_BACKEND=null timeout 480 "$nxhost" --plugin "$work/plugin/libNXMarro.so" --script "$work/host.txt" > "$work/nxhost.txt" 2>&1) \
  || fail "nxhost ended with $?"
grep -q "^MODIFY 0$" "$work/nxhost.txt" || fail "the modify dialog was not confirmed"
grep -q "^OFFER scenario=90 type=0 code= name=$title difficulty=2 password=$" "$work/nxhost.txt" || fail "the offer was not edited"
for i in 0 1; do
  grep -q "^LAUNCHED $work/p$i 0$" "$work/nxhost.txt" || fail "game $i did not end well"
  grep -q "^DIFFICULTY=2" "$work/p$i/Marrowdale.INI" || fail "game $i did not get the offer"
done

value() { grep -E "^$2 " "$work/p$1/dump.txt" | head -1 | cut -d' ' -f2-; }
for i in 0 1; do
  for c in setup_done battle_started network_end_agreed battle_report_end shutdown; do
    grep -q "^checkpoint $c 1$" "$work/p$i/dump.txt" || fail "player $i did not pass $c"
  done
  for k in mp_agreed mp_winner mp_level mp_points; do
    [ "$(value "$i" $k)" = "$(value 0 $k)" ] || fail "$k differs: player $i $(value "$i" $k), player 0 $(value 0 $k)"
  done
  cp "$work/p$i/dump.txt" "$out/lobby_modify_p$i.txt"
done
cp "$work/nxhost.txt" "$out/lobby_modify_nxhost.txt"
echo "lobby road with an edited offer: the offered battle was played to both reports (level $(value 0 mp_level), winner $(value 0 mp_winner))"
