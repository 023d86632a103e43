#!/usr/bin/env bash
# Real pointer input on texts and articles: in a virtual X server xdotool
# moves onto an article (its enter action runs once, however the pointer
# crosses from the article's edge onto its text), clicks a link of a text
# object (its two script lines run) and, back on the article (entered
# again), a link of its caret-coded text, which saves the variables and
# ends the run.
# Run by run_case.sh in a virtual X server (see display).
set -euo pipefail
quarvel=$QUARVEL pack=$QUARVEL_PACK work=$WORK

pilcrow=$'\xb6'
{
  printf 'TITLE=Links\r\nSCREENWIDTH=300\r\nSCREENHEIGHT=200\r\n'
  printf 'MasterPage\r\nNewPage=One\r\n'
  printf 'OBJECTTYPE=8\r\nNAME=Linker\r\nX=10\r\nY=10\r\nW=280\r\nH=40\r\nLINEWIDTH=0\r\nFILLPATTERN=1\r\n'
  printf 'FONTSIZE=14\r\n'
  printf 'TEXT={\\rtf1\\ansi\\uldb Click\\v SetVar "[Text]" "clicked"\\'"'"'b6SetVar "[Other]" "line"\\plain  here}\r\n'
  printf 'OBJECTTYPE=2\r\nNAME=Story\r\nX=10\r\nY=60\r\nW=280\r\nH=120\r\nLINEWIDTH=4\r\n'
  printf 'FONTSIZE=14\r\nFILENAME=story.txt\r\nOBJENTERACTION=SetVar "[Entered]" "[Entered]x"\r\n'
} >"$work/RUNTIME.PUB"
printf '^LDone=SetVar "[Article]" "clicked"|SaveVariables "[PubDir]results.txt"|Exit "" ""^l is a link\r\n' \
  >"$work/story.txt"
"$pack" -o "$work/links.exe" --runtime "$quarvel" "$work/RUNTIME.PUB" "$work/story.txt=story.txt"

"$quarvel" --exit-after 20 "$work/links.exe" &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name '^Links$' | head -1) || true
if [[ -z $id ]]; then
  echo "xvfb-text-links: the player's window never showed" >&2
  exit 1
fi
sleep 1 # the page area appears shortly after the first paint
# Onto the article's outline, then onto its text: one enter.
xdotool mousemove --window "$id" 150 178
sleep 0.3
xdotool mousemove --window "$id" 150 62
sleep 0.3
xdotool mousemove --window "$id" 150 100
sleep 0.3
# The text object's link (leaving the article), then the article's (entering
# it again).
xdotool mousemove --window "$id" 16 20 click 1
sleep 0.5
xdotool mousemove --window "$id" 22 72 click 1
status=0
wait "$player" || status=$?
printf 'Entered=xx\r\nText=clicked\r\nOther=line\r\nArticle=clicked\r\n' >"$work/expected.txt"
ok=1
if [[ $status != 0 ]]; then
  echo "xvfb-text-links: the run did not end by itself: status $status" >&2
  ok=0
fi
if ! cmp -s "$work/expected.txt" "$work/results.txt"; then
  echo "xvfb-text-links: saved variables differ; expected:" >&2
  cat "$work/expected.txt" >&2
  echo "got:" >&2
  cat "$work/results.txt" >&2 2>/dev/null || echo "(no file)" >&2
  ok=0
fi
[[ $ok == 1 ]]
