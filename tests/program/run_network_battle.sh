#!/usr/bin/env bash
# Two or three marrowdale processes fight one network battle on 127.0.0.1 under the null back
# end, connected as a lobby would connect them (the first creates the session, the others
# join), each in a folder of its own. Every process must reach the agreed end and all dumps
# must show the same agreed state, winner, level and points, with the clocks never more than
# 3 ticks apart.
#   run_network_battle.sh <game directory> <output folder> <players> <port base> [faults]
set -euo pipefail
game=$1 out=$2 players=$3 port=$4 faults=${5:-}
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/marro-net-XXXXXX")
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

# A short scenario: the first one's armies, six minutes of battle, one objective.
sed -e 's/^11:2,1,9,1858,F/9:36,1,9,1858,F/' -e '/^+uP 5/d' -e '/^+uR3 3/d' "$game/marro00.scn" > "$work/short.scn"
grep -q '^9:36,' "$work/short.scn" || fail "the short scenario could not be made"

for i in $(seq 0 $((players - 1))); do
  d="$work/p$i"
  mkdir -p "$d"
  for f in "$game"/*; do
    [ "$(basename "$f")" = "Marrowdale.INI" ] || ln -s "$f" "$d/"
  done
  cp "$work/short.scn" "$d/marro89.scn"
  printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\n[NXCONFIG]\r\nSCENARIO=90\r\nDIFFICULTY=3\r\n" > "$d/Marrowdale.INI"
  mode=join
  [ "$i" -eq 0 ] && mode=create
  printf "mode=%s\nsession=net test %s\nplayer=Player %s\nmax_players=4\n" "$mode" "$port" "$i" > "$d/lobby.txt"
  # Ready once every player is there: each process sees every player join, itself included.
  { echo "wait setup_screen"; for _ in $(seq 1 "$players"); do echo "wait player_joined"; done; } > "$d/script.txt"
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

for i in $(seq 0 $((players - 1))); do
  (cd "$work/p$i" && exec env PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_NET_LOBBY=lobby.txt \
     MARRO_NET_PORT_BASE="$port" MARRO_NET_PORT_COUNT=8 MARRO_NET_FAULTS="$faults" \
     MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt timeout -k 5 400 "$work/p$i/marrowdale" > out.txt 2> err.txt) &
  pids+=($!)
  sleep 1
done
rcs=0
for p in "${pids[@]}"; do wait "$p" || rcs=$?; done
pids=()
[ "$rcs" -eq 0 ] || fail "a process ended with $rcs"

value() { grep -E "^$2 " "$work/p$1/dump.txt" | head -1 | cut -d' ' -f2-; }
for i in $(seq 0 $((players - 1))); do
  for c in setup_done battle_started network_end_agreed shutdown; do
    grep -q "^checkpoint $c 1$" "$work/p$i/dump.txt" || fail "player $i did not pass $c"
  done
  [ "$(value "$i" mp_local)" = "$i" ] || fail "player $i has index $(value "$i" mp_local)"
  [ "$(value "$i" mp_players)" = "$players" ] || fail "player $i counts $(value "$i" mp_players) players"
  lag=$(value "$i" mp_lag)
  [ "$lag" -le 3 ] || fail "player $i was $lag ticks ahead of another"
  for k in mp_agreed mp_winner mp_level mp_points; do
    [ "$(value "$i" $k)" = "$(value 0 $k)" ] || fail "$k differs: player $i $(value "$i" $k), player 0 $(value 0 $k)"
  done
  cp "$work/p$i/dump.txt" "$out/net_${players}_p${i}${faults:+_faults}.txt"
done
echo "network battle of $players agreed: $(value 0 mp_agreed) winner $(value 0 mp_winner) points $(value 0 mp_points)"
