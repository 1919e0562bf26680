#!/usr/bin/env bash
# Runs the whole program headless in a fresh folder through a lesson that the player ends from
# the GAME menu and then goes back to: the fourth row of the lesson list, the tutor's popups
# answered with Enter, a click on the open field, the pause key and the map key (Shift+M,
# which shows the whole field only before the battle's first minute is out) as soon as the
# lesson has handed over the battle, then "End the battle now" from the GAME menu. The battle ends and its report comes; the
# player clicks "Return to the battle". Checks that the lesson's tutor comes back over the
# battle to say that the lesson is over (its text in the picture), that no lesson section runs
# after it, and that the battle goes on to its second report, from which the player goes back
# to the main menu.
# The player presses the speed keys only once the tutor has said so (they shorten the quarter
# hour the battle goes on), and never scrolls.
#   run_lesson_back_to_battle.sh <game directory> <output folder>
# Keeps pictures of the report and the tutor's last word in the output folder.
set -euo pipefail
game=$1 out=$2
. "$(dirname "$0")/lesson_folder.sh"
lesson_folder "$game" "$out" back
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
# A click on the open field beside the river takes the keys from the lesson's box.
click 200 420
pause 300
key P
key SHIFT+M
move 400 300
pause 300
click 20 10
wait popup_menu
key DOWN DOWN DOWN DOWN DOWN DOWN DOWN
key RETURN
wait battle_report_end
pause 200
shot back_report.bmp
click 394 540
wait tutorial_lesson_over
wait tutorial_modal
pause 200
shot back_over.bmp
key RETURN
# The tutor has said his last word: a faster game only shortens the quarter hour.
key PLUS
key PLUS
wait battle_report_end
click 698 540
wait main_menu
key ESC
SCRIPT
set +e
PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt MARRO_SCRIPT_TICKS=1280 \
  timeout 600 ./marrowdale
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect '^script done$'
expect '^exit 0$'
# The lesson ended once by the menu, was said to be over once, and ran none of its sections
# after that; the battle came to its report twice.
expect '^checkpoint tutorial_lesson_over 1$'
expect '^checkpoint battle_report_end 2$'
grep -Eq '^checkpoint tutorial_(REINFORCING|CONTESTED|TAKEN|HOLDING|LOST|HELD|FINISHED|END) [1-9]' dump.txt &&
  fail "a lesson section ran after the lesson had ended"
lesson_pictures back_report back_over
echo "lesson back to battle passed"
