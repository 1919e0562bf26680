#!/usr/bin/env bash
# Runs the whole program headless in a fresh folder through the first tutorial: the menu's
# tutorial row, the tutor's popups answered with Enter, the lesson waiting for a choice and a
# march that the player does not make (it chooses the brigade for him after a while and
# reminds him of the march instead of praising him), the quit question, the menu, Esc.
#   run_lesson.sh <game directory> <output folder>
# Keeps pictures of the tutor pointing and of an instruction popup in the output folder.
set -euo pipefail
game=$1 out=$2
. "$(dirname "$0")/lesson_folder.sh"
lesson_folder "$game" "$out" lesson
cat > script.txt <<'SCRIPT'
wait main_menu
key 3
wait scenario_picker
key RETURN
wait tutorial_modal
shot lesson_pointer.bmp
key RETURN
# The lesson runs by itself before the speed keys, which only shorten the wait for the reminder.
clock lesson_start
pause 2000
clock lesson_running
key PLUS
key PLUS
wait tutorial_popup
pause 200
shot lesson_popup.bmp
wait tutorial_NOTTHEREYET
pause 200
shot lesson_reminder.bmp
key ESC
wait quit_question
key Y
wait tutorial_stopped
wait main_menu
key ESC
SCRIPT
set +e
PLAT_BACKEND=null SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt timeout 1500 ./marrowdale
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect '^checkpoint scenario_picker 1$'
expect '^checkpoint tutorial_started 1$'
expect '^checkpoint tutorial_START 1$'
expect '^checkpoint tutorial_CHOSENFORYOU 1$'
expect '^checkpoint tutorial_MOVING 1$'
# The reminder comes again every twelve minutes the brigade stays; at top speed the picture's
# pause may see it more than once.
expect '^checkpoint tutorial_NOTTHEREYET [1-9][0-9]*$'
# The regiments never left the town: no praise, no end of the lesson by its script.
grep -q '^checkpoint tutorial_FINISHED' dump.txt && fail "the lesson praised a march that was not made"
expect '^checkpoint tutorial_stopped 1$'
expect '^checkpoint main_menu 2$'
expect '^script done$'
expect '^exit 0$'
a=$(sed -n 's/^lesson_start //p' dump.txt) b=$(sed -n 's/^lesson_running //p' dump.txt)
[ -n "$a" ] && [ -n "$b" ] && [ "$b" -gt "$a" ] || fail "the lesson stood at clock ${b:-?} (begun at ${a:-?}) before any speed key"
# The lesson leaves the player's preferences alone.
[ "$(cat Marrowdale.INI)" = "$(printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r")" ] || fail "the lesson wrote the preferences"
lesson_pictures lesson_pointer lesson_popup lesson_reminder
echo "lesson passed"
