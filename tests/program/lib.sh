# Shared pieces of the whole-program scripts that start marrowdale processes in game folders
# of their own under the null back end, on 127.0.0.1 only. Sourced, not run:
#   . "$(dirname "$0")/lib.sh"
# Every game folder lies under $work and holds script.txt (the input script), dump.txt (the
# exit dump), out.txt and err.txt.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/game_links.sh"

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
  # Lines are taken out: the file's own line count goes with them (it is then read uncounted).
  sed -e '/^\*#lines /d' -e 's/^11:2,1,9,1858,F/9:33,1,9,1858,F/' -e '/^+uP 5/d' -e '/^+uR3 3/d' "$1/marro00.scn" > "$2"
  grep -q "^9:33," "$2" || fail "the short scenario could not be made"
}

# game_folder <game directory> <folder> [scenario file|none]: links every file of the game but
# those the program writes (link_game); the scenario file (the short one when none is given)
# becomes marro89.scn, the battle a lobby offers as scenario 90; "none" adds no scenario.
game_folder() {
  mkdir -p "$2"
  link_game "$1" "$2"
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

# battle_begins: the script lines of a player who lets a network battle begin by itself:
# its clock noted as it begins and again once it has moved, at least 5 s later, with no key
# pressed (began_alone checks the dump, clocks_moved the running processes). A loaded machine
# may take longer than 5 s to run the first tick; only a battle that has not moved in two
# minutes fails the script.
battle_begins() {
  printf "%s\n" "wait battle_started" "clock battle_start" "pause 5000" \
    "clock_past battle_start 120000" "clock battle_running"
}

# report_end: the script lines that wait for a network battle's agreed end and leave it
# through the report and its three awards (report_leave).
report_end() {
  echo "wait network_end_agreed"
  report_leave
}

# report_leave: the script lines that leave a battle's report through its three awards and
# the main-menu button.
report_leave() {
  cat <<'SCRIPT'
wait report_continue
clock report_time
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

# battle_to_report_end [line ...]: the battle begun by itself (battle_begins), then set to its
# fastest speed, only to reach the end sooner, and left through the report (report_end); the
# given lines come right after the speed keys.
battle_to_report_end() {
  battle_begins
  printf "%s\n" "key PLUS" "key PLUS"
  [ $# -eq 0 ] || printf "%s\n" "$@"
  report_end
}

# began_alone <folder> ...: fails unless each dump shows the clock past the battle's start
# before any key was pressed.
began_alone() {
  local d a b
  for d in "$@"; do
    a=$(value "$d" battle_start) b=$(value "$d" battle_running)
    [ -n "$a" ] && [ -n "$b" ] && [ "$b" -gt "$a" ] ||
      fail "$(basename "$d")'s battle stood at clock ${b:-?} (begun at ${a:-?}) with no key pressed: it did not begin by itself"
  done
}

# clocks_moved <seconds> <folder> ...: while the processes run, waits at most the seconds for
# each one's "clock battle_running" on its stderr and fails at once, naming the player, when
# a clock never came or stood at its start; a battle that hangs fails here, not by a time-out.
clocks_moved() {
  local limit=$1 d line a b waited=0
  shift
  for d in "$@"; do
    while ! grep -q "^harness: clock battle_running " "$d/err.txt" 2>/dev/null; do
      [ "$waited" -lt $((limit * 10)) ] ||
        fail "$(basename "$d")'s battle did not run within $limit s (clock at the start: $(sed -n 's/^harness: clock battle_start //p' "$d/err.txt" 2>/dev/null | head -1))"
      sleep 0.1
      waited=$((waited + 1))
    done
    a=$(sed -n 's/^harness: clock battle_start //p' "$d/err.txt" | head -1)
    b=$(sed -n 's/^harness: clock battle_running //p' "$d/err.txt" | head -1)
    [ -n "$a" ] && [ "$b" -gt "$a" ] ||
      fail "$(basename "$d")'s clock stood at $b, its start $a, with no key pressed: the battle did not begin"
  done
}

# Whole-program runs are bounded by their work: the harness ends a run whose script waits
# through more ticks of battle than its bound, or that it cannot run, with its dump. The
# seconds a process is given only guard against one that hangs outright; they are never fewer
# than this, so that a busy machine never stops a run that works.
program_hang_guard=1500

# start_game <folder> <seconds> [NAME=value ...]: starts the folder's marrowdale with its
# script and dump under the null back end and the given environment, ended after the
# seconds (at least $program_hang_guard); its process id goes to $pids.
start_game() {
  local d=$1 limit=$2
  [ "$limit" -ge "$program_hang_guard" ] || limit=$program_hang_guard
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

# start_in_turn <players> <seconds> <environment ...>: starts the game of every folder
# $work/p0 .. p<players - 1>, each once the host has taken the one before it into the session
# (the host's trace names every player it took, itself first), so that the players' indices
# follow the start order.
joined() {
  local n
  n=$(grep -c "player [0-9]* joined" "$work/p0/err.txt" 2>/dev/null || true)
  echo "${n:-0}"
}
start_in_turn() {
  local players=$1 limit=$2 i
  shift 2
  for i in $(seq 0 $((players - 1))); do
    start_game "$work/p$i" "$limit" MARRO_NET_TRACE=1 "$@"
    for _ in $(seq 1 600); do
      [ "$(joined)" -gt "$i" ] && break
      sleep 0.1
    done
    [ "$(joined)" -gt "$i" ] || fail "the host never took player $i"
  done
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

# start_xvfb: a virtual X display of 1024 x 768 with no window manager at all, on a display
# of its own, started by the tests' one starter (tests/program/xvfb_start.cpp, named by
# MARRO_XVFB_START) and waited for as long as it works at starting; exports DISPLAY, sets
# $xvfb_pid to the X server's process and $xvfb_starter to the starter, which ends the server
# when it is ended, and adds the starter to $pids.
start_xvfb() {
  local display
  [ -x "${MARRO_XVFB_START:-}" ] || fail "MARRO_XVFB_START names no X server starter"
  exec 3< <(exec "$MARRO_XVFB_START" 1024x768x24)
  xvfb_starter=$!
  pids+=("$xvfb_starter")
  read -r display xvfb_pid <&3 || fail "Xvfb did not start"
  export DISPLAY=":$display"
}
