# lesson_folder.sh: what both lesson runs stand on. Sourced after `set -euo pipefail`.
#   lesson_folder <game directory> <output folder> <name>
# Empties the output folder's "<name>_*" pictures, links every file of the game into a fresh
# folder (removed at exit) with settings whose first run is over, and goes there; then fail and
# expect judge the program's dump.
lesson_folder() {
  local game=$1 out=$2 name=$3
  mkdir -p "$out"
  rm -f "$out"/"$name"_*
  work=$(mktemp -d "${TMPDIR:-/tmp}/marro-$name-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  # Every file of the game linked at once, but its settings.
  ln -s "$game"/* "$work/"
  rm -f "$work/Marrowdale.INI"
  printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\n" > "$work/Marrowdale.INI"
  cd "$work"
}
fail() { echo "FAIL: $*"; echo "--- dump"; cat dump.txt 2>/dev/null || true; exit 1; }
expect() { grep -Eq "$1" dump.txt || fail "dump lacks /$1/"; }
