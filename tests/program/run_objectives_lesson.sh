#!/usr/bin/env bash
# Runs the whole program headless in a fresh folder through the objectives lesson as a player
# takes it: the fourth row of the lesson list, the tutor's popups answered with Enter, one drag
# from the first general's flag onto the Stone Bridge when the lesson asks for it, then nothing
# until the lesson's last text. Checks that the brigade stood still until the drag and that,
# the bridge not being taken in the lesson's time, nothing calls it taken or held and the last
# text says that it is not the player's.
# The player here drags but never presses the Battle line button the lesson asks for next, so
# the general rides to the bridge alone and his regiments stay; he sends no second brigade,
# presses no key but Enter (and the speed keys once the lesson has gone on by itself) and never
# scrolls. The drag's ends are the general's flag and the bridge itself on the lesson's view,
# where the road crosses the river and the bridge's name stands.
#   run_objectives_lesson.sh <game directory> <output folder>
# Keeps pictures of the objective, the instructions and the last text in the output folder.
set -euo pipefail
game=$1 out=$2
. "$(dirname "$0")/lesson_folder.sh"
lesson_folder "$game" "$out" objectives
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
pause 200
shot objectives_bridge.bmp
key RETURN
wait tutorial_ATTACKING
pause 500
shot objectives_howto.bmp
note before_drag 1
# The drag lasts a few drawn frames, as a hand's does.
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
note after_drag 0
wait tutorial_REINFORCING
pause 500
shot objectives_reinforcing.bmp
# The lesson has gone on by itself: a faster game only shortens the wait for its end.
key PLUS
key PLUS
wait tutorial_FINISHED
wait tutorial_modal
note at_end 1
pause 200
shot objectives_last.bmp
key RETURN
wait tutorial_stopped
wait main_menu
key ESC
SCRIPT
# Each wait is bounded by 40 minutes of battle: the lesson's longest step takes 30.
lesson_run 1280 600
expect '^checkpoint tutorial_ATTACKING 1$'
expect '^checkpoint tutorial_REINFORCING 1$'
expect '^checkpoint tutorial_FINISHED 1$'
# The first regiment stood where it was set up until the drag; the general then had a destination.
[ "$(field before_drag at)" = 17311,23808 ] || fail "the brigade moved before the player sent it ($(field before_drag at))"
[ "$(field after_drag dest | cut -d, -f1)" != -1 ] || fail "the drag gave the general no destination"
# The brigade did not take the bridge in this run: nothing called it taken or held, and the
# last text is the one that says so.
grep -Eq '^checkpoint tutorial_(TAKEN|HOLDING|HELD|LOST) [1-9]' dump.txt && fail "the lesson called the bridge taken or held"
lesson_pictures objectives_bridge objectives_howto objectives_reinforcing objectives_last
echo "objectives lesson passed"
