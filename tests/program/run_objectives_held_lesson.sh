#!/usr/bin/env bash
# Runs the whole program headless in a fresh folder through the objectives lesson as a player
# follows its text to the end: the fourth row of the lesson list, the tutor's popups answered
# with Enter, a drag from the first general's flag onto the bridge itself (where the road
# crosses the river) and a click on the Battle line button of the command bar when the lesson
# asks for it, the same for the second general when it asks for the second brigade, then
# nothing until the lesson's last text. Checks that each brigade stood
# still until its drag, that the bridge is called taken only once the Union holds it (no
# Confederate troops left at it), that if the enemy came back and it was lost, it was taken
# again and held anew, that it is called held ten minutes or more after it was first taken
# and while the Union holds it, and that the last text says that it was taken and held.
# The player here presses the speed keys once both brigades are sent (they only shorten the
# wait), presses no other key than Enter and never scrolls the view. The drags' ends are the
# generals' flags and the crossing of road and river on the lesson's view, where the bridge's
# name stands; the button is the first of the command bar, the one the lesson's box shows.
#   run_objectives_held_lesson.sh <game directory> <output folder>
# Keeps pictures of each instruction, the bridge taken and the last text in the output folder.
set -euo pipefail
game=$1 out=$2
. "$(dirname "$0")/lesson_folder.sh"
lesson_folder "$game" "$out" held
cat > script.txt <<'SCRIPT'
wait main_menu
key 3
wait scenario_picker
key DOWN
key DOWN
key DOWN
key RETURN
wait tutorial_modal
key RETURN
wait tutorial_THEBRIDGE
wait tutorial_modal
key RETURN
wait tutorial_ATTACKING
pause 500
shot held_howto.bmp
note first_before 1
# Each drag lasts a few drawn frames, as a hand's does.
press 683 272
pause 800
move 600 276
pause 800
move 400 284
pause 800
move 330 300
pause 800
release 330 300
pause 800
click 120 528
pause 800
note first_sent 0
wait tutorial_REINFORCING
note second_before 6
pause 500
shot held_second.bmp
press 718 376
pause 800
move 600 350
pause 800
move 400 320
pause 800
move 330 300
pause 800
release 330 300
pause 800
note second_chosen -1
click 120 528
pause 800
note second_sent 5
shot held_sent.bmp
# Both brigades are on their way: a faster game only shortens the wait for the bridge.
key PLUS
key PLUS
wait tutorial_TAKEN
wait tutorial_modal
clock taken_clock
place taken_place 134
pause 200
shot held_taken.bmp
key RETURN
wait tutorial_HOLDING
# Should the enemy come back, the lesson says the bridge is lost, and once the brigades have
# taken it again that it is ours: the player answers that box with Enter as it comes.
answer tutorial_modal RETURN
wait tutorial_HELD
answer off
wait tutorial_modal
clock held_clock
place held_place 134
pause 200
shot held_last.bmp
key RETURN
wait tutorial_stopped
wait main_menu
key ESC
SCRIPT
# Each wait is bounded by 40 minutes of battle: the lesson's longest step takes 30.
lesson_run 1280 1500
expect '^checkpoint tutorial_ATTACKING 1$'
expect '^checkpoint tutorial_REINFORCING 1$'
expect '^checkpoint tutorial_HELD 1$'
# Never ended as not taken; every time the bridge was lost it was taken again and held anew.
grep -Eq '^checkpoint tutorial_FINISHED [1-9]' dump.txt && fail "the lesson ended as if the bridge was not taken"
count() { sed -n "s/^checkpoint tutorial_$1 //p" dump.txt; }
lost=$(count LOST) taken=$(count TAKEN) holding=$(count HOLDING)
[ "$taken" = $((${lost:-0} + 1)) ] && [ "$holding" = "$taken" ] ||
  fail "lost ${lost:-0} times, taken $taken times, held from $holding times: not taken again after each loss"
# Each brigade stood where it was set up until its drag; the drag sent its general, chosen.
[ "$(field first_before at)" = 17311,23808 ] || fail "the first brigade moved before the player sent it ($(field first_before at))"
[ "$(field second_before dest | cut -d, -f1)" = -1 ] || fail "the second brigade moved before the player sent it"
[ "$(field first_sent dest | cut -d, -f1)" != -1 ] || fail "the drag gave the first general no destination"
[ "$(field second_chosen slot)" = 5 ] || fail "the drag from the second general's flag did not choose him ($(field second_chosen slot))"
[ "$(field second_sent dest | cut -d, -f1)" != -1 ] || fail "the drag gave the second general no destination"
# Both drags ended on the bridge itself: each general rode for the crossing, the place's point
# (cell 28,46: 14592,23808), not for a field beside it.
for n in first_sent second_sent; do
  d=$(field $n dest) dx=$(( ${d%,*} - 14592 )) dy=$(( ${d#*,} - 23808 ))
  [ $((dx * dx + dy * dy)) -le $((384 * 384)) ] || fail "$n: the general rode for $d, not for the bridge"
done
# The bridge (place E5, index 134) as the game had it when each text came: Union (0) when
# called taken and when called held, ten minutes (320 ticks) or more later.
for n in taken_place held_place; do
  grep -q "^$n .* name=Stone Bridge$" dump.txt || fail "$n: place 134 is not the Stone Bridge"
  [ "$(field $n owner)" = 0 ] || fail "$n: the bridge was called the Union's while its owner was $(field $n owner)"
done
a=$(sed -n 's/^taken_clock //p' dump.txt) b=$(sed -n 's/^held_clock //p' dump.txt)
[ -n "$a" ] && [ -n "$b" ] && [ $((b - a)) -ge 320 ] || fail "called held at clock ${b:-?}, taken at ${a:-?}: not ten minutes"
lesson_pictures held_howto held_second held_sent held_taken held_last
echo "objectives held lesson passed"
