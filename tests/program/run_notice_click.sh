#!/usr/bin/env bash
# The game's window on an X server (SDL back end): a player saves the battle (Shift+S, Enter in
# the save window), and while the notice of the save shows, clicks once on the Game title of
# the menu bar, in the real window: the notice goes and the Game menu opens with that one
# click. Esc closes the menu, Esc asks to quit, Y ends the battle, Esc in the menu the program.
#   run_notice_click.sh <game directory> <output folder>
# The window's pictures (notice_click_*.png) stay in the output folder.
# What a player would do that this run does not: look at the notice before clicking.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2
mkdir -p "$out"
rm -f "$out"/notice_click_*
lib_init marro-notice-click
start_xvfb

d="$work/game"
game_folder "$game" "$d" none
# "No more tips" stored: only the greeting of the battle comes, and Enter answers it.
printf "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483136\r\nWindowed Mode=1\r\n" > "$d/Marrowdale.INI"
# The script's shots tell this run when the notice and the menu show; the click is the X
# server's. A click that opened nothing leaves the script waiting while the battle runs: the
# harness ends the run after MARRO_SCRIPT_TICKS ticks.
cat > "$d/script.txt" <<'SCRIPT'
wait main_menu
key 1
wait scenario_picker
key RETURN
wait side_choice
key U
wait tip_shown
key RETURN
wait battle_started
key SHIFT+S
key RETURN
wait chosen_game_saved
wait popup_menu
shot notice.bmp
wait popup_menu
shot menu.bmp
wait quit_question
key Y
wait battle_ended
wait main_menu
key ESC
SCRIPT
# The pointer rests away from the window until the click.
xdotool mousemove 1020 760
(cd "$d" && exec env PLAT_BACKEND=sdl SDL_AUDIODRIVER=dummy MARRO_SCRIPT=script.txt MARRO_DUMP=dump.txt MARRO_SCRIPT_TICKS=400 \
   ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" timeout -k 5 "$program_hang_guard" ./marrowdale > out.txt 2> err.txt) &
pid=$!
pids+=("$pid")

# wait_shot <file>: until the script has photographed the screen or the game has ended.
wait_shot() {
  while [ ! -f "$d/$1" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  [ -f "$d/$1" ]
}
wait_shot notice.bmp || fail "the save's notice never came"
window=$(xdotool search --name "Tolvane" | head -1)
[ -n "$window" ] || fail "no window named Tolvane's Marrowdale!"
import -window "$window" "$out/notice_click_notice.png" 2>/dev/null || true
# One click on the Game title (layout x 12 of 320, y 2), as the X server delivers it.
xdotool mousemove --window "$window" 30 6
xdotool click 1
wait_shot menu.bmp || fail "the click sent the notice away and opened no menu"
import -window "$window" "$out/notice_click_menu.png" 2>/dev/null || true
convert "$d/menu.bmp" "$out/notice_click_menu_screen.png"
# The Game menu's box (x 20 to 190, y 22 to 240) is new on the screen: it was field under
# the notice.
convert "$d/notice.bmp" -crop 170x218+20+22 +repage "$work/before.png"
convert "$d/menu.bmp" -crop 170x218+20+22 +repage "$work/after.png"
changed=$(compare -metric AE -fuzz 3% "$work/before.png" "$work/after.png" null: 2>&1 || true)
[[ "$changed" =~ ^[0-9]+$ ]] && [ "$changed" -gt 10000 ] || fail "no menu stands under the Game title: ${changed:-?} pixels changed"
# Esc closes the menu, the next asks to quit.
xdotool key Escape Escape
rc=0
wait "$pid" || rc=$?
pids=("$xvfb_starter")
[ "$rc" -eq 0 ] || fail "exit code $rc"
grep -q "^checkpoint popup_menu 2$" "$d/dump.txt" || fail "not two popups (the notice, the Game menu)"
grep -q "^script done$" "$d/dump.txt" || fail "the script did not run to its end"
echo "one click beside the save's notice opens the Game menu in a real window"
