#!/usr/bin/env bash
# The campaign and the saved game chosen from the main menu on a damaged map: the place file
# (names.txt) with a lone CR, cut by its last line, or missing, and the height file
# (newelevs.txt) cut inside a row. Each road shows the box that says which file and line was
# refused, then the menu; no side screen, no film and no battle on a blank field. Under the
# null back end.
#   run_map_refused.sh <game directory> <output folder>
# The player chooses Campaign (2), reads the box and answers it, chooses Load Game (5), reads
# the box again, and leaves with Esc: nothing else.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$(cd "$1" && pwd) out=$2
mkdir -p "$out"
lib_init marro-map-refused
# damage name, the file it damages, and the start of the refusal the log and the box hold.
cases=(
  "names_lone_cr names.txt names.txt:10: a line ends in a lone CR"
  "names_cut names.txt names.txt:243: the file says it holds 140 name lines but 139 were found"
  "names_missing names.txt names.txt:0: cannot open the place file"
  "heights_cut newelevs.txt newelevs.txt:42:"
)
for c in "${cases[@]}"; do
  read -r name file reason <<< "$c"
  d="$work/$name"
  game_folder "$game" "$d" none
  settings "$d"
  rm -f "$d/$file"
  case $name in
    names_lone_cr) perl -pe 's/\r\n$/\r/ if $. == 10' "$game/names.txt" > "$d/names.txt" ;;
    names_cut) head -n -1 "$game/names.txt" > "$d/names.txt" ;;
    names_missing) ;;
    # Cut inside its 40th row: the last line has no end.
    heights_cut) { head -n 41 "$game/newelevs.txt"; sed -n 42p "$game/newelevs.txt" | head -c 30; } > "$d/newelevs.txt" ;;
  esac
  cat > "$d/script.txt" <<'SCRIPT'
wait main_menu
key 2
wait scenario_failed
pause 300
shot campaign.bmp
key RETURN
wait main_menu
key 5
wait scenario_failed
pause 300
shot load.bmp
key RETURN
wait main_menu
key ESC
SCRIPT
  start_game "$d" 300
done
wait_games
for c in "${cases[@]}"; do
  read -r name file reason <<< "$c"
  d="$work/$name"
  passed "$d" shutdown
  grep -q "^checkpoint scenario_failed 2$" "$d/dump.txt" || fail "$name: not both roads were refused"
  grep -q "^checkpoint main_menu 3$" "$d/dump.txt" || fail "$name: the menu did not come back after each box"
  for never in side_choice battle_started briefing_scene game_loaded; do
    grep -q "^checkpoint $never" "$d/dump.txt" && fail "$name: the road went on to $never on a refused map"
  done
  [ "$(grep -c -F "$reason" "$d/logfile.txt")" -ge 2 ] || fail "$name: the refusal \"$reason\" was not said for both roads"
  grep -q "^exit 0$" "$d/dump.txt" || fail "$name: no clean exit"
  for f in campaign load; do
    [ -f "$d/$f.bmp" ] || fail "$name: no picture of the $f road's box"
    convert "$d/$f.bmp" "$out/map_refused_${name}_$f.png" 2>/dev/null || cp "$d/$f.bmp" "$out/map_refused_${name}_$f.bmp"
  done
done
echo "the campaign and the saved game refuse a damaged map with its file and line, and the menu comes back"
