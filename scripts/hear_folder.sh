# The run folder of scripts/hear_play, sourced by it (and by tests/program/run_hear_folder.sh,
# which plays the same road under the null back end in a folder a player has played in):
#   . scripts/hear_folder.sh
. "$(dirname "${BASH_SOURCE[0]}")/game_links.sh"

# hear_folder <game directory> <folder> <output folder>: the game linked into the folder but
# the files the program writes (link_game), so that the run's battle saves, its hall of fame
# and its logs stay in the folder and the player's own in the game directory are left as they
# were; the run's settings; the road's input script, whose pictures go to the output folder.
hear_folder() {
  link_game "$1" "$2"
  # Not a first run (the menu shows), no tips but the first battle's greeting, in a window.
  printf "[Tolvane's Marrowdale]\r\nInterface Pref.=%d\r\nWindowed Mode=1\r\n" $(( -2147483648 | 0x200 )) > "$2/Marrowdale.INI"
  cat > "$2/script.txt" <<SCRIPT
wait main_menu
hear start
pause 2500
hear heard_menu
shot $3/menu.bmp
key 1
wait scenario_picker
pause 500
key RETURN
wait side_choice
key U
wait briefing_scene
pause 4000
hear heard_briefing
shot $3/briefing.bmp
key SPACE
wait objectives_briefing
pause 300
key SPACE
wait tip_shown
wait dialog_shown
pause 300
key RETURN
wait battle_started
hear before_battle
move 400 300
pause 300
click 120 10
wait popup_menu
key DOWN
key RETURN
pause 500
key PLUS
pause 6000
hear heard_battle
shot $3/battle_close.bmp
key MINUS
click 620 10
wait popup_menu
key DOWN
key RETURN
pause 2500
hear heard_bugle
key ESC
wait quit_question
key Y
wait main_menu
key ESC
SCRIPT
}
