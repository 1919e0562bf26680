# The run folder of a script that starts the game outside the game directory: what the program
# reads is linked, what it writes is not. Sourced, not run (scripts/hear_play, tests/program):
#   . scripts/game_links.sh

# link_game <game directory> <folder>: links every file of the game into the folder but those
# the program writes: the settings, the logs, the saved games and the hall of fame. Those are a
# player's (a game folder played in holds them) or the run's own; the program writes a file
# through its link, into the game folder, so a run that linked them would write over the
# player's, and the logs would be shared by every process starting, each truncating them under
# the others. A run that needs one of them starts from a copy made in its own folder. The
# program finds its files whatever their case: so are they taken out.
link_game() {
  # One command for all the links: a process per file is slow on a busy machine.
  ln -s "$1"/* "$2/"
  find "$2" -maxdepth 1 -type l \( -iname Marrowdale.INI -o -iname logfile.txt -o -iname '*.log' \
    -o -iname '*.sav' -o -iname hiscore.dta \) -delete
}
