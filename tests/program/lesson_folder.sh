# lesson_folder.sh: what the lesson runs stand on. Sourced after `set -euo pipefail`.
#   lesson_folder <game directory> <output folder> <name>
# Empties the output folder's "<name>_*" pictures, links the game's files (link_game) into a fresh
# folder (removed at exit) with settings whose first run is over, and goes there; then fail and
# expect judge the program's dump and field reads a noted unit's numbers from it; lesson_run
# runs the program through script.txt and lesson_pictures keeps the script's pictures.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lesson_folder() {
  local game=$1 out=$2 name=$3
  lesson_out=$out
  mkdir -p "$out"
  rm -f "$out"/"$name"_*
  work=$(mktemp -d "${TMPDIR:-/tmp}/marro-$name-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  # Every file of the game linked, but those the program writes.
  link_game "$game" "$work"
  printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\n" > "$work/Marrowdale.INI"
  cd "$work"
}
fail() { echo "FAIL: $*"; echo "--- dump"; cat dump.txt 2>/dev/null || true; exit 1; }
expect() { grep -Eq "$1" dump.txt || fail "dump lacks /$1/"; }
# field <note> <word>: a number (a pair "x,y", a hexadecimal word) of the unit a script noted,
# as the dump writes it; empty when the note or the word is missing.
field() { sed -n "s/^$1 \(.* \)\{0,1\}$2=\([0-9a-f,-]*\) .*/\2/p" dump.txt; }
# lesson_run <ticks> <seconds>: the program headless through script.txt, each of its waits
# bounded by <ticks> of battle (a lesson that never gets there fails naming the wait; the
# seconds only stop a hung program); then what every lesson played to its end shows: a clean
# exit, the whole script done and the lesson's own end.
lesson_run() {
  local rc
  set +e
  PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt MARRO_SCRIPT_TICKS=$1 \
    timeout "$2" ./marrowdale
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  expect '^script done$'
  expect '^checkpoint tutorial_END 1$'
  expect '^exit 0$'
}
# lesson_pictures <name>...: each picture the script took, kept in the output folder as PNG.
lesson_pictures() {
  local f
  for f in "$@"; do
    [ -f "$f.bmp" ] || fail "no $f picture"
    convert "$f.bmp" "$lesson_out/$f.png" 2>/dev/null || cp "$f.bmp" "$lesson_out/"
  done
}
