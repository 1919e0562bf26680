#!/usr/bin/env bash
# The network runs repeated under a lossy line, outside the suite: two and three players, the
# capture, the give-up with a line still to arrive, "End the battle now" asked by the host and
# by the client, the evening of two battles, a saved game loaded back by one of three players
# inside the running battle, the host of three killed inside its end (0-5 s
# after its end began, the moment taken from the seed), and a battle found in the session
# browser, joined and fought between two machines far apart ("far": every datagram 150-200 ms
# late instead of 0-20), each run with every seed given, one run at a time. Every datagram is
# dropped at 20 %, doubled at 10 %, reordered at 10 % and delayed by
# 0-20 ms (MARRO_NET_FAULTS); each run script fails unless every machine reached the agreed end
# with the same agreed state (units, places, tallies, reserve costs, points) and report; in
# the host-end run the two left must each say whether they agreed, within the session's bounds,
# and two that agreed hold the same state.
# Prints one line per run and a table at the end; exits 1 when any run failed.
#   stress_network.sh <build folder> [seed ...]        (seeds 1-5 by default)
#   runs: set STRESS_RUNS to a subset, e.g. STRESS_RUNS="two give-up"
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
shift
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)
game="$build/game"
ports="$build/tests/free_ports"
[ -x "$ports" ] || ports=$(find "$build" -name free_ports -type f -perm -u+x | head -1)
[ -x "$game/marrowdale" ] && [ -x "$ports" ] || { echo "no game or port probe under $build"; exit 2; }
out=$(mktemp -d "${TMPDIR:-/tmp}/marro-stress-XXXXXX")
runs=(${STRESS_RUNS:-two three capture give-up end-host end-client evening reloaded host-end far})
results=()
failed=0

for seed in "${seeds[@]}"; do
  faults="drop=0.2,dup=0.1,reorder=0.1,delay=0-20,seed=$seed"
  for run in "${runs[@]}"; do
    case $run in
      two) cmd=(bash "$here/run_network_battle.sh" "$game" "$out" 2 "$ports" "$faults") ;;
      three) cmd=(bash "$here/run_network_battle.sh" "$game" "$out" 3 "$ports" "$faults") ;;
      capture) cmd=(env MARRO_NET_FAULTS="$faults" bash "$here/run_network_capture.sh" "$game" "$out" "$ports") ;;
      give-up) cmd=(env MARRO_NET_FAULTS="$faults" bash "$here/run_network_end_request.sh" "$game" "$out" "$ports" give-up) ;;
      end-host) cmd=(env MARRO_NET_FAULTS="$faults" bash "$here/run_network_end_request.sh" "$game" "$out" "$ports" host) ;;
      end-client) cmd=(env MARRO_NET_FAULTS="$faults" bash "$here/run_network_end_request.sh" "$game" "$out" "$ports" client) ;;
      evening) cmd=(env MARRO_NET_FAULTS="$faults" bash "$here/run_network_evening.sh" "$game" "$out" "$ports") ;;
      reloaded) cmd=(bash "$here/run_network_battle.sh" "$game" "$out" 3 "$ports" "$faults" reloaded) ;;
      host-end) cmd=(env MARRO_NET_FAULTS="$faults" bash "$here/run_network_host_end.sh" "$game" "$out" "$ports" $(((seed * 1237) % 5001))) ;;
      far) cmd=(bash "$here/run_network_far.sh" "$game" "$out" "$ports" "${faults/delay=0-20/delay=150-200}") ;;
      *) echo "unknown run $run"; exit 2 ;;
    esac
    log="$out/$run-$seed.log"
    start=$(date +%s)
    if "${cmd[@]}" > "$log" 2>&1; then verdict=ok; else verdict=FAIL; failed=1; fi
    secs=$(($(date +%s) - start))
    # The agreed state and points the run printed, or the reason it failed.
    detail=$(grep -m1 -e "^FAIL" -e "agreed" -e "ended the network battle" -e "both machines" "$log" | cut -c1-110)
    line=$(printf "%-10s seed %-3s %-4s %4ss  %s" "$run" "$seed" "$verdict" "$secs" "$detail")
    echo "$line"
    # A failed run is told with the command that runs it again by itself (MARRO_KEEP_WORK=1
    # keeps its game folders).
    [ "$verdict" = ok ] || echo "  again: $(printf "%q " "${cmd[@]}")"
    results+=("$line")
  done
done
echo
echo "| run | seed | result | seconds |"
echo "|---|---|---|---|"
for r in "${results[@]}"; do
  read -r run _ seed verdict secs _ <<< "$r"
  echo "| $run | $seed | $verdict | ${secs%s} |"
done
echo "logs in $out"
exit "$failed"
