#!/usr/bin/env bash
# Runs the whole program headless in a fresh folder through the first lesson as a player
# follows its text: the first row of the lesson list, the welcome answered with Enter, a click
# on the blue flag beside the brigade's general when the lesson asks for the brigade, one drag
# from that flag along the road over the Stone Bridge and D when it asks for the march, B when
# it says that B forms the line, Enter on its last text. Checks that the lesson waits for each
# of these: the brigade is not taken as chosen before the click, no regiment is called on its
# way before it was sent, the crossing is praised only once all four stand beyond the river,
# and the last text (the bridge crossed) comes with all four there, formed in the line B made.
# The player here presses no Shift, no speed key and never scrolls the view.
#   run_brigade_lesson.sh <game directory> <output folder>
# Keeps pictures of each instruction, the march and the last text in the output folder.
set -euo pipefail
game=$1 out=$2
. "$(dirname "$0")/lesson_folder.sh"
lesson_folder "$game" "$out" brigade
cat > script.txt <<'SCRIPT'
wait main_menu
key 3
wait scenario_picker
key RETURN
wait tutorial_modal
pause 200
shot brigade_welcome.bmp
key RETURN
wait tutorial_popup
pause 500
shot brigade_choose.bmp
note before_click -1
click 408 270
wait tutorial_MOVING
note chosen -1
pause 500
shot brigade_howto.bmp
note before_drag 1
# The drag lasts a few drawn frames, as a hand's does, and ends on the road beyond the bridge.
press 620 310
pause 800
move 500 268
pause 800
move 300 268
pause 800
move 120 268
pause 800
move 60 268
pause 800
shot brigade_drag.bmp
release 60 268
pause 800
note dragged 0
key D
wait tutorial_MARCHING
note on_the_way 1
pause 300
shot brigade_marching.bmp
wait tutorial_FORMING
note across1 1
note across2 2
note across3 3
note across4 4
pause 300
shot brigade_form.bmp
key B
wait tutorial_FINISHED
note last1 1
note last2 2
note last3 3
note last4 4
wait tutorial_modal
pause 200
shot brigade_last.bmp
key RETURN
wait tutorial_stopped
wait main_menu
key ESC
SCRIPT
# Each wait is bounded by 30 minutes of battle: the lesson's longest step takes 12.
lesson_run 960 600
expect '^checkpoint tutorial_MOVING 1$'
expect '^checkpoint tutorial_MARCHING 1$'
expect '^checkpoint tutorial_FORMING 1$'
expect '^checkpoint tutorial_FINISHED 1$'
# The player did each thing in time: no reminder, and the lesson chose nothing for him.
grep -Eq '^checkpoint tutorial_(CHOSENFORYOU|NOTTHEREYET|STILLMARCHING) ' dump.txt && fail "the lesson reminded or chose as if the player had not acted"
# Another unit was chosen until the click on the general's flag chose him (slot 0).
chosen=$(field before_click slot)
[ -n "$chosen" ] && [ "$chosen" != 0 ] || fail "the brigade was chosen before the player clicked its flag"
[ "$(field chosen slot)" = 0 ] || fail "the lesson went on to the march with slot $(field chosen slot) chosen"
# Nobody moved before the drag; the drag gave the general a place beyond the river.
[ "$(field before_drag dest | cut -d, -f1)" = -1 ] || fail "the first regiment was on its way before the player sent it"
[ "$(field before_drag at | cut -d, -f1)" -ge 15360 ] || fail "the first regiment stood in the marching area before the march"
dest=$(field dragged dest | cut -d, -f1)
[ -n "$dest" ] && [ "$dest" != -1 ] && [ "$dest" -lt 14336 ] || fail "the drag did not send the general over the river (to ${dest:-?})"
# Called on its way: sent, and come near the river (west of x 15360, the lesson's marching area).
[ "$(field on_the_way dest | cut -d, -f1)" != -1 ] || fail "the first regiment was called on its way without an order"
[ "$(field on_the_way at | cut -d, -f1)" -lt 15360 ] || fail "the first regiment was called on its way before it neared the river"
# Praised as across and, at the last text, still across: every regiment west of the bridge
# (x below 14336, the far bank).
for n in across1 across2 across3 across4 last1 last2 last3 last4; do
  x=$(field $n at | cut -d, -f1)
  [ -n "$x" ] && [ "$x" -lt 14336 ] || fail "$n: praised as across the river at x ${x:-?}"
done
# B put the four in one line (formation 1), each at or bound for the same easting.
eastings=$(for n in last1 last2 last3 last4; do
  [ "$(field $n formation)" = 1 ] || fail "$n: not in line (formation $(field $n formation))"
  d=$(field $n dest | cut -d, -f1)
  [ "$d" = -1 ] && d=$(field $n at | cut -d, -f1)
  echo "$d"
done | sort -n)
lo=$(echo "$eastings" | head -n1) hi=$(echo "$eastings" | tail -n1)
[ $((hi - lo)) -le 256 ] || fail "the regiments did not form one line (eastings $lo to $hi)"
lesson_pictures brigade_welcome brigade_choose brigade_howto brigade_drag brigade_marching brigade_form brigade_last
echo "brigade lesson passed"
