#!/usr/bin/env bash
# Uses a real window as a user would: in a virtual X server xdotool moves
# the pointer onto a check box and a push button of a playing publication
# and clicks them; the button's script changes the page. There the first
# control has the focus and Space checks it, and the hot key of a button
# clicks it: that button saves the variables and ends the run.
# Run by run_case.sh in a virtual X server (see display).
set -euo pipefail
quarvel=$QUARVEL pack=$QUARVEL_PACK work=$WORK

pilcrow=$'\xb6'
{
  printf 'TITLE=Click Me\r\nSCREENWIDTH=200\r\nSCREENHEIGHT=100\r\nSHOWMARQUEE=Yes\r\n'
  printf 'MasterPage\r\nNewPage=One\r\n'
  printf 'OBJECTTYPE=12\r\nNAME=Sure\r\nX=10\r\nY=10\r\nW=100\r\nH=20\r\nTEXT=Sure\r\nVARNAME=Sure\r\n'
  printf 'OBJECTTYPE=3\r\nNAME=Go\r\nX=100\r\nY=60\r\nW=80\r\nH=30\r\nTEXT=Go\r\n'
  printf 'OBJACTION=SetVar "[Clicked]" "yes"%sGotoPage "Two"\r\n' "$pilcrow"
  printf 'NewPage=Two\r\n'
  printf 'PGENTERACTION=SetVar "[Shown]" "Two"\r\n'
  printf 'OBJECTTYPE=12\r\nNAME=Keys\r\nX=10\r\nY=10\r\nW=100\r\nH=20\r\nTEXT=Keys\r\nVARNAME=Keys\r\n'
  # Hot key G (virtual key 71) clicks the button.
  printf 'OBJECTTYPE=3\r\nNAME=Done\r\nX=100\r\nY=60\r\nW=80\r\nH=30\r\nTEXT=Done\r\nKEY=71\r\n'
  printf 'OBJACTION=SetVar "[Done]" "yes"%sSaveVariables "[PubDir]results.txt"%sExit "" ""\r\n' \
    "$pilcrow" "$pilcrow"
} >"$work/RUNTIME.PUB"
"$pack" -o "$work/click.exe" --runtime "$quarvel" "$work/RUNTIME.PUB"

"$quarvel" --exit-after 20 "$work/click.exe" &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name '^Click Me$' | head -1) || true
if [[ -z $id ]]; then
  echo "xvfb-nav-click: the player's window never showed" >&2
  exit 1
fi
sleep 1 # the page area appears shortly after the first paint
xdotool mousemove --window "$id" 20 20 click 1
sleep 0.3
xdotool mousemove --window "$id" 140 75 click 1
sleep 0.5
# Page Two: its first control has the focus, Space checks it; G is a hot key.
xdotool key --window "$id" space
sleep 0.3
xdotool key --window "$id" g
status=0
wait "$player" || status=$?
printf 'Sure=Checked\r\nClicked=yes\r\nShown=Two\r\nKeys=Checked\r\nDone=yes\r\n' >"$work/expected.txt"
ok=1
if [[ $status != 0 ]]; then
  echo "xvfb-nav-click: the run did not end by itself: status $status" >&2
  ok=0
fi
if ! cmp -s "$work/expected.txt" "$work/results.txt"; then
  echo "xvfb-nav-click: saved variables differ; expected:" >&2
  cat "$work/expected.txt" >&2
  echo "got:" >&2
  cat "$work/results.txt" >&2 2>/dev/null || echo "(no file)" >&2
  ok=0
fi
[[ $ok == 1 ]]
