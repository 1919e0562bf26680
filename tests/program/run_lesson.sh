#!/usr/bin/env bash
# Runs the whole program headless in a fresh folder through the first tutorial: the menu's
# tutorial row, the tutor's popups answered with Enter, the lesson to its end, the menu, Esc.
#   run_lesson.sh <game directory> <output folder>
# Keeps pictures of the tutor pointing and of an instruction popup in the output folder.
set -euo pipefail
game=$1 out=$2
mkdir -p "$out"
rm -f "$out"/lesson_*
work=$(mktemp -d "${TMPDIR:-/tmp}/marro-lesson-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Every file of the game linked at once, but its settings.
ln -s "$game"/* "$work/"
rm -f "$work/Marrowdale.INI"
printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\n" > "$work/Marrowdale.INI"
cd "$work"
fail() { echo "FAIL: $*"; echo "--- dump"; cat dump.txt 2>/dev/null || true; exit 1; }
expect() { grep -Eq "$1" dump.txt || fail "dump lacks /$1/"; }
cat > script.txt <<'SCRIPT'
wait main_menu
key 3
wait scenario_picker
key RETURN
wait tutorial_modal
shot lesson_pointer.bmp
key RETURN
key PLUS
key PLUS
wait tutorial_popup
pause 200
shot lesson_popup.bmp
wait tutorial_modal
key RETURN
wait tutorial_stopped
wait main_menu
key ESC
SCRIPT
set +e
PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt timeout 300 ./marrowdale
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect '^checkpoint scenario_picker 1$'
expect '^checkpoint tutorial_started 1$'
expect '^checkpoint tutorial_START 1$'
expect '^checkpoint tutorial_FINISHED 1$'
expect '^checkpoint tutorial_END 1$'
expect '^checkpoint tutorial_stopped 1$'
expect '^checkpoint main_menu 2$'
expect '^script done$'
expect '^exit 0$'
# The lesson ends before its clock runs out, and leaves the player's preferences alone.
grep -q battle_report dump.txt && fail "a lesson ended by its script shows no report"
[ "$(cat Marrowdale.INI)" = "$(printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r")" ] || fail "the lesson wrote the preferences"
for f in lesson_pointer lesson_popup; do
  [ -f "$f.bmp" ] || fail "no $f picture"
  convert "$f.bmp" "$out/$f.png" 2>/dev/null || cp "$f.bmp" "$out/"
done
echo "lesson passed"
