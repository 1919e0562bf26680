#!/usr/bin/env bash
# The game's text files as a player may find them: cut short (the library's texts, the labels
# in English and in French) the game refuses to start and tells the player in a box of the
# system which file, which line and why, in his language; edited by an editor that left a
# byte-order mark and empty lines around the labels' count, the game starts and plays on as
# with the file as written. Under the null back end (its box answers at once, as a player
# pressing OK would).
#   run_damaged_texts.sh <game directory> <output folder>
# A player would read the box and press OK; nothing else is asked of him on these roads.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2
mkdir -p "$out"
lib_init marro-damaged-texts

# damaged <name> <file> <language> <make>: a game folder whose <file> is made by <make> from
# the game's own (read on stdin, written on stdout).
damaged() {
  local d="$work/$1" file=$2 language=$3 make=$4
  game_folder "$game" "$d" none
  rm -f "$d/$file"
  eval "$make" < "$game/$file" > "$d/$file"
  settings "$d" "Foreign Language=$language"
  printf "%s\n" "wait main_menu" "pause 300" "key ESC" > "$d/script.txt"
  start_game "$d" 240
}

damaged vorlak_cut vorlak.TXT 0 "head -n 2"
damaged labels_cut labels.TXT 0 "head -n 100"
damaged labels_fre_cut labels.FRE 1 "head -n 50"
damaged labels_edited labels.TXT 0 \
  "sed -e '1s/^/\xEF\xBB\xBF/' -e 's/^@labels/\f\xEF\xBB\xBF@labels\n/' -e 's/^\([0-9]*\), labels that follow/\xEF\xBB\xBF\1, labels that follow\n\n\f\n/'"
for p in "${pids[@]}"; do wait "$p" || true; done
pids=()

# refused <name> <text>: the game ended at its start with 1, its box holding <text>.
refused() {
  local d="$work/$1"
  grep -q "^exit 1$" "$d/dump.txt" || fail "$1: the game did not refuse to start"
  grep -q "^checkpoint main_menu" "$d/dump.txt" && fail "$1: the menu came up"
  LC_ALL=C grep "^message_box " "$d/dump.txt" | LC_ALL=C grep -qF "$2" || fail "$1: no box that says \"$2\""
  LC_ALL=C grep "^message_box" "$d/dump.txt" >> "$out/damaged_texts_boxes.txt"
}
: > "$out/damaged_texts_boxes.txt"
refused vorlak_cut "The game cannot start: one of its text files is damaged.||vorlak.TXT:2: the section \"@FILEWIN\" is not in the file"
refused labels_cut "labels.TXT:100: the section \"@labels\" says it holds 311 lines but only 97 were found: the file was cut short"
refused labels_fre_cut "Le jeu ne peut pas d"
refused labels_fre_cut "labels.FRE:50: la section \"@labels\" annonce 311 lignes mais n'en contient que 47"

d="$work/labels_edited"
LC_ALL=C grep -q $'^\xEF\xBB\xBF\\* ' "$d/labels.TXT" || fail "the edited labels file holds no mark"
passed "$d" main_menu shutdown
grep -q "^exit 0$" "$d/dump.txt" || fail "the game with edited labels did not end cleanly"
grep -q "^message_box" "$d/dump.txt" && fail "the game with edited labels showed a box"
echo "cut text files are refused with file, line and reason in the player's language; edited ones are read"
