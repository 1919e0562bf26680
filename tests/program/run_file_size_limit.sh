#!/usr/bin/env bash
# Under a file size limit of 0 (ulimit -f 0) no file can grow: marrowdale starts, reaches its
# menu and ends on Esc, telling on stderr which of its files it could not write, and ends
# with the error of its lost dump (1), not killed by the limit's signal (153).
#   run_file_size_limit.sh <game directory>
# A player would not use the harness; its dump is one more file that cannot be written.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1
lib_init marro-fsize
d="$work/limit"
game_folder "$game" "$d" none
settings "$d"
# The game's own logs, not the build folder's.
rm -f "$d/logfile.txt" "$d/vodnet.log"
printf "%s\n" "wait main_menu" "key ESC" > "$d/script.txt"
# Only the game runs under the limit; its stderr goes through a pipe, which the limit leaves alone.
set +e
(cd "$d" && ulimit -f 0 && exec env PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt \
   timeout 120 ./marrowdale) 2>&1 >/dev/null | cat > "$work/err.txt"
rc=${PIPESTATUS[0]}
set -e
logs=("$work/err.txt")
[ "$rc" -ne 153 ] || fail "marrowdale was killed by the file size limit"
[ "$rc" -eq 1 ] || fail "marrowdale ended with $rc under a file size limit of 0, not 1"
grep -q "^logfile.txt: the log cannot be written: File too large$" "$work/err.txt" || fail "the log's refusal was not told"
grep -q "^harness: the dump dump.txt cannot be written: File too large$" "$work/err.txt" || fail "the dump's refusal was not told"
grep -Eq "AddressSanitizer|runtime error" "$work/err.txt" && fail "the run was not clean"
echo "under a file size limit of 0 the program tells what it could not write and ends"
