#!/usr/bin/env bash
# Runs the whole program headless in a fresh folder through the firing lesson as a player
# takes it: the second row of the lesson list, the tutor's popups answered with Enter, the
# brigade ordered forward with A when the lesson asks for it, then nothing until the lesson's
# last text. Checks that the lesson names the enemy only once one of its regiments is seen,
# never asks for the advance again once it was ordered, says that the men fire only once the
# first regiment has an enemy in range and stands, and ends (praising only an enemy regiment
# that broke) after that regiment has hit the enemy.
# The player here never presses V, chooses no other unit and never scrolls the view.
#   run_firing_lesson.sh <game directory> <output folder>
# Keeps pictures of the enemy named, the line firing and the last text in the output folder.
set -euo pipefail
game=$1 out=$2
. "$(dirname "$0")/lesson_folder.sh"
lesson_folder "$game" "$out" firing
cat > script.txt <<'SCRIPT'
wait main_menu
key 3
wait scenario_picker
key DOWN
key RETURN
wait tutorial_modal
key RETURN
wait tutorial_THEENEMY
wait tutorial_modal
pause 200
shot firing_enemy.bmp
key RETURN
wait tutorial_ADVANCING
note ordered 1
key A
wait tutorial_FIRING
note firing 1
pause 1500
shot firing_line.bmp
# The line has fired: a faster game only shortens the wait for the enemy to break.
key PLUS
key PLUS
wait tutorial_modal
note last 1
pause 200
shot firing_last.bmp
key RETURN
wait tutorial_stopped
wait main_menu
key ESC
SCRIPT
# Each wait is bounded by the lesson battle's hour: a lesson that never names the enemy, never
# fires or never ends fails by name.
lesson_run 1920 600
expect '^checkpoint tutorial_WATCHING 1$'
expect '^checkpoint tutorial_THEENEMY 1$'
expect '^checkpoint tutorial_FIRING 1$'
# The lesson's last text is the enemy's break, or after half an hour of fire the word that
# the enemy still holds; the advance, once ordered, is not asked again.
grep -Eq '^checkpoint tutorial_(ROUTED|NOTBROKEN) 1$' dump.txt || fail "the lesson ended without its last text"
grep -q '^checkpoint tutorial_NOTINRANGE' dump.txt && fail "the lesson asked for an advance already ordered"
# Out of range when ordered forward; in range and standing when told that it fires.
[ "$(field ordered killed)" = 0 ] || fail "the regiment had hit the enemy before it was ordered forward"
grep -q '^firing .* dest=-1,' dump.txt || fail "the lesson said the line fires while it still marched"
# Fired before the last text: the regiment's shots have killed.
killed=$(field last killed)
[ -n "$killed" ] && [ "$killed" -gt 0 ] || fail "the lesson ended before the player's regiment hit anyone (killed ${killed:-?})"
lesson_pictures firing_enemy firing_line firing_last
echo "firing lesson passed"
