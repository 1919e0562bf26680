#!/usr/bin/env bash
# Runs a whole-program script on the game folder as a player who has played in it leaves it,
# and fails when the run changed that folder. The folder holds every file of the game (linked)
# and, beside them, the files the program writes, the player's own: his settings, his saves,
# his hall of fame and the logs of his last game, each with a known content and an old time.
# Whatever the script does in folders of its own, none of these may change (content, time or
# file), no file may come or go, and no file of the game may change behind its link.
#   played_in.sh <game directory> <command> [argument ...]
# Every argument that names the game directory is given the played-in folder instead.
set -euo pipefail
. "$(dirname "$0")/../../scripts/game_links.sh"
game=$1
shift
root=$(mktemp -d "${TMPDIR:-/tmp}/marro-played-XXXXXX")
trap 'rm -rf "$root"' EXIT
played=$root/game
mkdir "$played"
link_game "$game" "$played"
printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483136\r\nWindowed Mode=1\r\nLatest Save=My battle\r\n" \
  > "$played/Marrowdale.INI"
for f in autosave.sav quit.sav end.sav "My battle.sav" hiscore.dta logfile.txt vodnet.log vorlaknet.log; do
  echo "the player's own $f" > "$played/$f"
done
# Written a while ago: a file written again with the same bytes shows by its time.
touch -h -d @1000000000 "$played"/* "$played"
# state: every entry of the folder (kind, inode, size, time, link target), what each link
# leads to (size and time), and the bytes of the player's files.
state() {
  (cd "$played" &&
    find . -maxdepth 1 -printf '%p %y %i %s %T@ %l\n' | sort &&
    find -L . -mindepth 1 -maxdepth 1 -printf '%p -> %s %T@\n' | sort &&
    find . -maxdepth 1 -type f -exec sha256sum {} + | sort)
}
before=$(state)
args=()
for a in "$@"; do
  if [ "$a" = "$game" ]; then args+=("$played"); else args+=("$a"); fi
done
rc=0
"${args[@]}" || rc=$?
after=$(state)
if [ "$before" != "$after" ]; then
  echo "FAIL: the run changed the folder a player had played in:"
  diff <(echo "$before") <(echo "$after") || true
  exit 1
fi
echo "the played-in game folder is as it was"
exit "$rc"
