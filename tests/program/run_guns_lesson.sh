#!/usr/bin/env bash
# Runs the whole program headless in a fresh folder through the guns lesson as a player takes
# it: the third row of the lesson list, the tutor's popups answered with Enter, the chosen
# battery unlimbered with l when the lesson asks for it, each battery in its turn, then nothing
# until the lesson's last text. Checks that the batteries start limbered (not broken, which
# would have them rally at once and the courier say so) and silent, that no battery is praised
# before the player unlimbered it, that the last text (which says both were unlimbered)
# comes only after both praises, and that no reminder or ending says a battery stayed silent.
# The player here never gives a battery a target kind, never drags and never scrolls the view.
#   run_guns_lesson.sh <game directory> <output folder>
# Keeps pictures of the enemy named, each instruction and the last text in the output folder.
set -euo pipefail
game=$1 out=$2
. "$(dirname "$0")/lesson_folder.sh"
lesson_folder "$game" "$out" guns
cat > script.txt <<'SCRIPT'
wait main_menu
key 3
wait scenario_picker
key DOWN
key DOWN
key RETURN
wait tutorial_modal
pause 200
shot guns_welcome.bmp
note first_at_start 0
note second_at_start 1
key RETURN
wait tutorial_THEENEMY
wait tutorial_modal
pause 200
shot guns_enemy.bmp
key RETURN
wait tutorial_UNLIMBERING
pause 1500
shot guns_unlimber.bmp
note first_ordered 0
key L
wait tutorial_FIRING
note first_praised 0
note second_before 1
wait tutorial_modal
pause 200
shot guns_second.bmp
key RETURN
wait tutorial_SECONDGUNS
note second_ordered 1
key L
wait tutorial_BOTHFIRING
note second_praised 1
pause 1500
shot guns_canister.bmp
# Both batteries fire: a faster game only shortens the wait for the lesson's end.
key PLUS
key PLUS
wait tutorial_modal
pause 200
shot guns_last.bmp
key RETURN
wait tutorial_stopped
wait main_menu
key ESC
SCRIPT
# Each wait is bounded by 30 minutes of battle: the lesson's longest step takes 12.
lesson_run 960 400
expect '^checkpoint tutorial_WATCHING 1$'
expect '^checkpoint tutorial_THEENEMY 1$'
expect '^checkpoint tutorial_FIRING 1$'
expect '^checkpoint tutorial_BOTHFIRING 1$'
# The run unlimbered both batteries in time: no reminder, no ending that says otherwise.
grep -Eq '^checkpoint tutorial_(SILENT|SECONDSILENT|ONEFIRED|NEVERFIRED) ' dump.txt && fail "the lesson reminded or ended as if a battery had not fired"
grep -Eq '^checkpoint tutorial_(FINISHED|ROUTED) 1$' dump.txt || fail "the lesson ended without its last text"
# Limbered (formation 0, not broken: a battery set up broken rallies at once, and the courier
# says so) and without a hit at the start and when the player is told to act.
for n in first_at_start second_at_start first_ordered second_before second_ordered; do
  [ "$(field $n formation)" = 0 ] || fail "$n: the battery was not limbered (formation $(field $n formation))"
  [ "$(field $n killed)" = 0 ] || fail "$n: the battery had hit the enemy before the player unlimbered it"
done
# Praised only once unlimbered (formation 1).
for n in first_praised second_praised; do
  [ "$(field $n formation)" = 1 ] || fail "$n: praised while limbered"
done
lesson_pictures guns_welcome guns_enemy guns_unlimber guns_second guns_canister guns_last
echo "guns lesson passed"
