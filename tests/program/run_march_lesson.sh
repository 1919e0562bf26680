#!/usr/bin/env bash
# Runs the whole program headless in a fresh folder through the first lesson as a player takes
# it: the first row of the lesson list, the tutor's first popup answered with Enter, the
# brigade chosen by a click on its general's flag, then a drag from that flag west over the
# Stone Bridge with Shift held from the press to the release (the general and his whole
# brigade go at once), then B once the lesson asks for the battle line, and Enter on its last
# text. Checks that Shift on the flag took the general and handed his order down, that the
# lesson praised the crossing only once all four regiments stood west of the river, and that
# it never asked again for a march already under way.
# The player here never presses D, never scrolls the view and plays at the speed he chose
# once his brigade has set out.
#   run_march_lesson.sh <game directory> <output folder>
# Keeps pictures of the march asked for, the crossing praised and the last text.
set -euo pipefail
game=$1 out=$2
. "$(dirname "$0")/lesson_folder.sh"
lesson_folder "$game" "$out" march
# A number of the player's unit noted under <name>, as the dump writes it.
field() { sed -n "s/^$1 .* $2=\([0-9,-]*\) .*/\1/p" dump.txt; }
# The lesson centres the view on the general, his flag 25 pixels above his place at this zoom.
# The player then looks west (C at a point left of him), which puts him near the right edge.
flag_x=408 flag_y=268
west_x=60 west_y=290
moved_x=748 moved_y=246
cat > script.txt <<SCRIPT
wait main_menu
key 3
wait scenario_picker
key RETURN
wait tutorial_modal
key RETURN
wait tutorial_SELECTING
note general 0
click $flag_x $flag_y
wait tutorial_MOVING
note chosen
pause 300
shot march_asked.bmp
move $west_x $west_y
key C
pause 300
note moved 0
hold SHIFT
press $moved_x $moved_y
move 700 $moved_y
move 500 $moved_y
move 300 $moved_y
move 100 $moved_y
pause 200
move 20 $moved_y
pause 200
release 20 $moved_y
let SHIFT
note dragged
note sent 1
wait tutorial_MARCHING
# The brigade has set out: a faster game only shortens the march.
key PLUS
key PLUS
wait tutorial_FORMING
note crossed1 1
note crossed2 2
note crossed3 3
note crossed4 4
pause 200
shot march_crossed.bmp
key B
wait tutorial_modal
pause 200
shot march_last.bmp
key RETURN
wait tutorial_stopped
wait main_menu
key ESC
SCRIPT
set +e
PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt MARRO_SCRIPT_TICKS=1920 \
  timeout 900 ./marrowdale
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect '^script done$'
expect '^checkpoint tutorial_MOVING 1$'
expect '^checkpoint tutorial_MARCHING 1$'
expect '^checkpoint tutorial_FORMING 1$'
expect '^checkpoint tutorial_FINISHED 1$'
expect '^checkpoint tutorial_END 1$'
expect '^exit 0$'
# The click and the Shift-drag on the flag took the general (kind 0, slot 0), and his order
# reached his first regiment as the button came up.
grep -q '^chosen slot=0 kind=0 ' dump.txt || fail "a click on the general's flag did not choose him"
grep -q '^dragged slot=0 kind=0 ' dump.txt || fail "Shift on the general's flag took another unit"
[ "$(field dragged dest)" != "-1,-1" ] || fail "the dragged general has no destination"
[ "$(field sent dest)" != "-1,-1" ] || fail "Shift held through the drag did not send his brigade"
# Praised only with every regiment west of the river (its cells begin at 28 x 512).
for r in 1 2 3 4; do
  at=$(field crossed$r at)
  [ -n "$at" ] && [ "${at%,*}" -lt 14336 ] || fail "regiment $r stood at ${at:-?} when the crossing was praised"
done
# A march under way is not asked for again.
grep -q '^checkpoint tutorial_NOTTHEREYET' dump.txt && fail "the lesson asked for a march already under way"
for f in march_asked march_crossed march_last; do
  [ -f "$f.bmp" ] || fail "no $f picture"
  convert "$f.bmp" "$out/$f.png" 2>/dev/null || cp "$f.bmp" "$out/"
done
echo "march lesson passed"
