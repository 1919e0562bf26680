#!/usr/bin/env bash
# The Cobble Knob campaign played by the computer on both sides through the whole program,
# headless, from the main menu to the hall of fame, and the hall-of-fame file it leaves.
#   computer_campaign.sh <game directory> <output folder>
# The road: the single-battle row picks the campaign's first scenario (the campaign row always
# opens the first campaign, whose last battle alone runs ten hours with a hundred units), its
# briefing runs through the script player, and in the battle the chat word "Vintrop" hands the
# player's side to the computer as well (Shift+Enter opens the chat line in a single battle).
# The report's "Continue" goes on as a campaign: the summary, the evening, the next battle's
# briefing picked by the winner, that battle, its report, the end code's summary and film, the
# hall of fame with a typed name; then Esc in the menu.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game=$(cd "$1" && pwd) out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)
lib_init marro-campaign
d=$work/game
game_folder "$game" "$d"
# Neither a hall of fame of the game folder's own nor the network runs' short battle belongs here.
rm -f "$d/hiscore.dta" "$d/marro89.scn"
# Difficulty 2 (bits 18-19), no battle tips (bit 9), the set marker (bit 31); Union side.
printf "[Tolvane's Marrowdale]\r\nInterface Pref.=%d\r\nWindowed Mode=1\r\n" $(( (1 << 31 | 2 << 18 | 1 << 9) - (1 << 32) )) \
  > "$d/Marrowdale.INI"
cd "$d"
expect() { grep -Eq "$1" dump.txt || fail "dump lacks /$1/"; }

# One battle's end: the report, its three awards, then "Continue", and the summary after it.
report='wait report_continue
click 400 540
wait award_shown
click 400 300
wait award_shown
click 400 300
wait award_shown
click 400 300
wait battle_report_end
shot report_end.bmp
click 248 540
wait battle_summary
pause 300
key SPACE'
# A briefing through the script player, its picture kept, then the objectives.
briefing() {
  printf 'wait briefing_scene\npause 1500\nshot briefing_%s.bmp\nkey SPACE\nwait objectives_briefing\npause 300\nkey SPACE\n' "$1"
}
cat > script.txt <<SCRIPT
wait main_menu
key 1
wait scenario_picker
click 140 99
pause 400
shot picker.bmp
key RETURN
wait side_choice
key U
$(briefing first)
wait battle_started
# Each battle runs by itself before the speed keys, which only shorten it.
clock first_start
pause 2000
clock first_running
key PLUS PLUS
key SHIFT+RETURN V I N T R O P RETURN
key F1
pause 2000
shot battle_first.bmp
$report
$(briefing second)
wait battle_started
shot battle_second_start.bmp
clock second_start
pause 2000
clock second_running
key PLUS PLUS
pause 2000
shot battle_second.bmp
$report
wait battle_summary
pause 300
shot summary.bmp
key SPACE
wait hall_of_fame
pause 500
key G R A N T RETURN
wait hall_of_fame_shown
pause 300
shot hall.bmp
key SPACE
wait main_menu
key ESC
SCRIPT
start_game "$d" 600
wait_games
cp dump.txt "$out/computer_campaign_dump.txt"
expect '^script done$'
expect '^exit 0$'
for c in 'briefing 2' 'battle_started 2' 'battle_report_end 2' 'evening 1' 'battle_summary 3' 'campaign_end 1' \
         'hall_of_fame 1' 'main_menu 2' 'shutdown 1'; do
  expect "^checkpoint $c\$"
done
grep -q '^checkpoint tip_shown' dump.txt && fail "a tip stopped the computer's battle"
for b in first second; do
  a=$(sed -n "s/^${b}_start //p" dump.txt) r=$(sed -n "s/^${b}_running //p" dump.txt)
  [ -n "$a" ] && [ -n "$r" ] && [ "$r" -gt "$a" ] || fail "the $b battle stood at clock ${r:-?} (begun at ${a:-?}) before any speed key"
done
note() { sed -n "s/^$1 //p" dump.txt | tail -1; }

# The road: each battle's winner picked the next one from its briefing's next-scenario line
# (after a Union victory, a Confederate one, a draw).
next_of() {  # <script> <winner>
  local n
  n=$(sed -n 's/^>//p' "$1" | head -1 | tr -d '\r')
  case $2 in 0) echo "$n" | cut -d, -f1 ;; 1) echo "$n" | cut -d, -f2 ;; *) echo "$n" | cut -d, -f3 ;; esac
}
read -r first w1 second <<<"$(note campaign_step_1)"
read -r fought w2 end <<<"$(note campaign_step_2)"
[ "$first" = 5 ] || fail "the campaign began with scenario $first"
[ "$second" = "$(next_of u05.dlg "$w1")" ] || fail "after winner $w1 of scenario 5 came $second"
[ "$fought" = "$second" ] || fail "the second battle fought was $fought, not $second"
expect "^next_script marro0$second.scn\$"
[ "$end" = "$(next_of "u0$second.dlg" "$w2")" ] || fail "after winner $w2 of scenario $second came $end"
case $end in 9[0-5]) ;; *) fail "the campaign ended on $end, not an end code" ;; esac
# The evening between the two days, and the end code's own film last.
note evening_film | grep -Eq '^un_(good|ok|bad)$' || fail "evening film $(note evening_film)"
films=(cv_dec ud_tac ud_mar uv_mar uv_tac uv_dec)
[ "$(note film)" = "${films[end - 90]}" ] || fail "end film $(note film) for end code $end"

# The hall of fame's file: seven 152-byte entries; the new one first (the table was empty).
[ -f hiscore.dta ] || fail "no hiscore.dta"
[ "$(stat -c %s hiscore.dta)" -eq 1064 ] || fail "hiscore.dta holds $(stat -c %s hiscore.dta) bytes"
i32() { od -An -v -t d4 -j "$1" -N 4 hiscore.dta | tr -d ' '; }
i8() { od -An -v -t d1 -j "$1" -N 1 hiscore.dta | tr -d ' '; }
u8() { od -An -v -t u1 -j "$1" -N 1 hiscore.dta | tr -d ' '; }
score=$(i32 0)
[ "$score" = "$(note campaign_score)" ] || fail "hall score $score, summary $(note campaign_score)"
[ "$(i32 4)" = 0 ] || fail "hall side $(i32 4)"
name=$(dd if=hiscore.dta bs=1 skip=8 count=16 2>/dev/null | tr -d '\0')
[ "${name^^}" = GRANT ] || fail "hall name '$name'"
for k in 1 2 3 4 5 6; do [ "$(i32 $((152 * k)))" = -1 ] || fail "entry $k is not empty"; done
# Its awards: the two battles in the order fought, each with a level and its score; then the end.
sum=0
for i in 0 1; do
  at=$((24 + 8 * i))
  want=$([ $i = 0 ] && echo "$first" || echo "$second")
  [ "$(u8 $at)" = "$want" ] || fail "award $i is of scenario $(u8 $at), not $want"
  level=$(i8 $((at + 1)))
  case $level in -3|-2|-1|1|2|3) ;; *) fail "award $i has level $level" ;; esac
  sum=$((sum + $(i32 $((at + 4)))))
done
[ "$(u8 40)" = 255 ] || fail "a third award of scenario $(u8 40)"
# The total: both battles' scores and the end code's points for the Union, times the lowest
# difficulty played (2) plus one.
points=(100 250 500 1000 2000 4000)
[ "$score" -eq $((sum + points[end - 90] * 3)) ] || fail "score $score is not $sum + ${points[end - 90]} x 3"

for f in picker briefing_first briefing_second battle_first battle_second_start battle_second summary hall; do
  [ -f "$f.bmp" ] || fail "no $f screenshot"
  convert "$f.bmp" "$out/campaign_$f.png" 2>/dev/null || cp "$f.bmp" "$out/campaign_$f.bmp"
done
echo "campaign passed: scenario 5, then $second, end code $end, score $score"
