#!/usr/bin/env bash
# A player's first start on a machine with no sound device: the logo and opening films, the
# first briefing with its narration and fly-over, the first battle to its report, and the
# main menu, all without a key that skips anything; the game runs them silently, each at its
# own pace. The same road runs beside it on SDL's dummy driver, whose device plays, as the
# measure of that pace.
#   run_no_sound.sh <game directory> <output folder>
# The silent run uses SDL's ALSA driver with a device name that no ALSA configuration holds:
# it fails the same way on every machine, with a sound card or without one, and where ALSA's
# library is missing the driver does not start at all, which is the same road (no device).
# What the harness bounds: a step that waits while a film's picture stands fails after a
# bounded number of passes of the film's loop (no battle ticks run during a film), a battle by
# its ticks; the seconds given to a process only guard against one that hangs outright.
# The player answers each tip box as it comes, lets the battle run by itself before the speed
# keys shorten it, and clicks through the report; nothing else.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$1 out=$2
mkdir -p "$out"
lib_init marro-no-sound

{
  cat <<'SCRIPT'
answer tip_shown RETURN
wait film
wait briefing
hear films
wait briefing_scene
wait objectives_briefing
hear briefing
SCRIPT
  battle_begins
  printf "%s\n" "key PLUS" "key PLUS"
  report_leave
  printf "%s\n" "wait main_menu" "pause 300" "shot menu.bmp" "key ESC"
} > "$work/script.txt"

# No settings file: a first start, with its opening film, briefing and battle.
for run in silent heard; do
  game_folder "$game" "$work/$run" none
  cp "$work/script.txt" "$work/$run/"
done
start_game "$work/silent" 1500 SDL_AUDIODRIVER=alsa AUDIODEV=marrowdale_no_such_device
start_game "$work/heard" 1500
wait_games

for run in silent heard; do
  d="$work/$run"
  grep -q "^script_error" "$d/dump.txt" && fail "$run: $(value "$d" script_error)"
  passed "$d" briefing briefing_scene objectives_briefing battle_started battle_report_end shutdown
  grep -q "^checkpoint film 2$" "$d/dump.txt" || fail "$run: the logo and the opening film were not both shown"
  grep -q "^checkpoint main_menu 1$" "$d/dump.txt" || fail "$run: the main menu did not come"
  grep -q "^script done$" "$d/dump.txt" || fail "$run: the script did not run to its end"
  # Each film ended by itself: its last frame was shown, in order, with no key pressed.
  for n in 1 2; do
    read -r shown last frames <<< "$(value "$d" "film_frames_$n")"
    [ -n "${frames:-}" ] || fail "$run: no account of film $n"
    [ "$last" -eq $((frames - 1)) ] || fail "$run: film $n stopped at frame $last of $frames"
    [ "$shown" -ge $((frames / 4)) ] || fail "$run: film $n showed only $shown of its $frames frames"
  done
  began_alone "$d"
  for f in menu; do
    [ -f "$d/$f.bmp" ] || fail "$run: no $f picture"
    convert "$d/$f.bmp" "$out/no_sound_${run}_$f.png" 2>/dev/null || cp "$d/$f.bmp" "$out/no_sound_${run}_$f.bmp"
  done
  cp "$d/dump.txt" "$out/no_sound_${run}_dump.txt"
done

# The two runs took the same road: the same checkpoints of the road, as often (a first start
# draws its side, and with it the battle's tips and stops, at random), and a battle as long.
road="start|film|briefing|briefing_scene|objectives_briefing|battle_started|report_continue|award_shown"
road+="|battle_report_end|main_menu|battle_ended|after_battle|shutdown"
diff <(grep -E "^checkpoint ($road) " "$work/silent/dump.txt") <(grep -E "^checkpoint ($road) " "$work/heard/dump.txt") ||
  fail "the silent run took another road than the one with sound"
# The battle was never held waiting on a sound: every pass of its loop, from its start to its
# report, moved its clock, with sound and without. (The battles themselves may differ: a first
# start draws its side at random, and the speed keys come at the machine's pace.)
for run in silent heard; do
  d="$work/$run"
  passes=$(value "$d" ticks) moved=$(( $(value "$d" report_time) - $(value "$d" battle_start) ))
  [ "$passes" -gt 0 ] || fail "$run: the battle ran no ticks"
  [ "$passes" -eq "$moved" ] || fail "$run: the battle's loop ran $passes passes while its clock moved $moved ticks"
done
# Both films showed as many pictures without sound as with it, give or take what a busy
# machine skips: the clock paced them as the sound does.
for n in 1 2; do
  read -r s_shown _ frames <<< "$(value "$work/silent" "film_frames_$n")"
  read -r h_shown _ _ <<< "$(value "$work/heard" "film_frames_$n")"
  [ "$s_shown" -ge $((h_shown / 2)) ] || fail "film $n: $s_shown pictures without sound, $h_shown with it"
done
# With sound the films and the narration were heard; without, nothing was, and the log says
# once that sound is off and why.
[ "$(value "$work/heard" films)" -gt 0 ] || fail "the films were not heard on the dummy driver"
[ "$(value "$work/heard" briefing)" -gt 0 ] || fail "the narration was not heard on the dummy driver"
[ "$(value "$work/silent" films)" -eq 0 ] || fail "sound went to a device that does not exist"
off=$(grep -c "^Sound is off" "$work/silent/logfile.txt" || true)
[ "$off" -eq 1 ] || fail "the silent run's log says $off times that sound is off"
grep "^Sound is off" "$work/silent/logfile.txt"
grep -q "^Sound is off" "$work/heard/logfile.txt" && fail "the run with sound says that sound is off"
echo "the first start runs silently without a sound device, on the road it takes with sound"
