# Shared pieces of the whole-program scripts that start marrowdale processes in game folders
# of their own under the null back end, on 127.0.0.1 only. Sourced, not run:
#   . "$(dirname "$0")/lib.sh"
# Every game folder lies under $work and holds script.txt (the input script), dump.txt (the
# exit dump), out.txt and err.txt.

# take_ports <probe program>: sets $port to the first of eight consecutive UDP ports of
# 127.0.0.1 that the system calls free (tests/program/free_ports.cpp), the range every
# process of the run scans.
take_ports() {
  port=$("$1" 8) || fail "no free ports"
}

# lib_init <name>: makes $work, which goes at exit together with every process still running.
lib_init() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
  pids=()
  logs=()
  trap lib_cleanup EXIT
}

lib_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # MARRO_KEEP_WORK=1 keeps the folders for a look after a failure.
  if [ -n "${MARRO_KEEP_WORK:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}

# fail <why>: says why, then shows the extra logs named in $logs and every game folder's dump
# and the end of its error output; ends the script with 1.
fail() {
  echo "FAIL: $*"
  for f in "${logs[@]}"; do cat "$f" 2>/dev/null || true; done
  for d in "$work"/*/; do
    [ -e "$d/dump.txt" ] || [ -e "$d/err.txt" ] || continue
    echo "--- $d"
    cat "$d/dump.txt" 2>/dev/null || true
    tail -n 20 "$d/err.txt" 2>/dev/null || true
  done
  exit 1
}

# short_scenario <game directory> <file>: the first scenario's armies, three minutes of battle,
# one objective.
short_scenario() {
  sed -e 's/^11:2,1,9,1858,F/9:33,1,9,1858,F/' -e '/^+uP 5/d' -e '/^+uR3 3/d' "$1/marro00.scn" > "$2"
  grep -q "^9:33," "$2" || fail "the short scenario could not be made"
}

# game_folder <game directory> <folder> [scenario file|none]: links every file of the game but
# its settings; the scenario file (the short one when none is given) becomes marro89.scn, the
# battle a lobby offers as scenario 90; "none" adds no scenario.
game_folder() {
  mkdir -p "$2"
  # One command for all the links: a process per file is slow on a busy machine.
  ln -s "$1"/* "$2/"
  rm -f "$2/Marrowdale.INI"
  if [ "${3:-}" = none ]; then
    return 0
  elif [ -n "${3:-}" ]; then
    cp "$3" "$2/marro89.scn"
  else
    short_scenario "$1" "$2/marro89.scn"
  fi
}

# settings <folder> [line ...]: a fresh settings file, windowed, past the first run; the
# extra lines follow as they are given (sections included).
settings() {
  local d=$1
  shift
  {
    printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\n"
    for l in "$@"; do printf "%s\r\n" "$l"; done
  } > "$d/Marrowdale.INI"
}

# lobby_file <folder> <create|join> <session> <player>: the session a lobby would connect to.
lobby_file() {
  printf "mode=%s\nsession=%s\nplayer=%s\nmax_players=4\n" "$2" "$3" "$4" > "$1/lobby.txt"
}

# battle_to_report_end [line ...]: the script lines that run a network battle fast to its
# agreed end and leave it through the report and its three awards; the given lines come
# right after the battle is set to its fastest speed.
battle_to_report_end() {
  printf "%s\n" "wait battle_started" "key PLUS" "key PLUS"
  [ $# -eq 0 ] || printf "%s\n" "$@"
  cat <<'SCRIPT'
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
}

# start_game <folder> <seconds> [NAME=value ...]: starts the folder's marrowdale with its
# script and dump under the null back end and the given environment, ended after the
# seconds; its process id goes to $pids.
start_game() {
  local d=$1 limit=$2
  shift 2
  (cd "$d" && exec env PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt "$@" \
     timeout -k 5 "$limit" ./marrowdale > out.txt 2> err.txt) &
  pids+=($!)
}

# wait_games: waits for every started process; fails unless all ended with 0.
wait_games() {
  local rc=0 p
  for p in "${pids[@]}"; do wait "$p" || rc=$?; done
  pids=()
  [ "$rc" -eq 0 ] || fail "a process ended with $rc"
}

# value <folder> <key>: the value of the dump's first line with that key.
value() { grep -E "^$2 " "$1/dump.txt" | head -1 | cut -d' ' -f2-; }

# passed <folder> <checkpoint> ...: fails unless the dump shows each checkpoint passed once.
passed() {
  local d=$1 c
  shift
  for c in "$@"; do
    grep -q "^checkpoint $c 1$" "$d/dump.txt" || fail "$(basename "$d") did not pass $c"
  done
}

# same_values <folder> <other folder> <key> ...: fails unless both dumps agree on each key.
same_values() {
  local a=$1 b=$2 k
  shift 2
  for k in "$@"; do
    [ "$(value "$a" "$k")" = "$(value "$b" "$k")" ] ||
      fail "$k differs: $(basename "$a") $(value "$a" "$k"), $(basename "$b") $(value "$b" "$k")"
  done
}
