#!/usr/bin/env bash
# A reader fills in a form in a real window: xdotool types into an edit
# field and, after Tab, a masked one (leaving it unfinished keeps the focus, Esc brings
# the text back), picks a list item with the mouse and the arrow key, picks
# from a drop-down list, drags a track bar's thumb and clicks beside it. The
# saved variables show what each wrote and how often each action ran.
# Run by run_case.sh in a virtual X server (see display).
set -euo pipefail
quarvel=$QUARVEL pack=$QUARVEL_PACK work=$WORK

p=$'\xb6'
{
  printf 'TITLE=Form Input\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=240\r\nSHOWERRORS=No\r\n'
  printf 'MasterPage\r\nNewPage=Form\r\n'
  printf 'OBJECTTYPE=9\r\nNAME=NameField\r\nX=10\r\nY=10\r\nW=150\r\nH=22\r\nVARNAME=Name\r\nTABORDER=1\r\n'
  printf 'OBJACTION=SetVar "[NameSeen]" "[NameSeen]/[Name]"\r\n'
  printf 'OBJECTTYPE=9\r\nNAME=Phone\r\nX=10\r\nY=40\r\nW=150\r\nH=22\r\nVARNAME=Phone\r\nTABORDER=2\r\n'
  printf 'EDITMASK=000-000;0;_\r\n'
  printf 'OBJECTTYPE=10\r\nNAME=Fruits\r\nX=10\r\nY=70\r\nW=120\r\nH=90\r\nVARNAME=Fruit\r\nTABORDER=3\r\n'
  printf 'TEXT=Apple%sBanana%sCherry\r\n' "$p" "$p"
  printf 'OBJACTION=SetVar "[Picked]" "[Picked]/[Fruit]"\r\n'
  printf 'OBJECTTYPE=11\r\nNAME=Sizes\r\nX=170\r\nY=10\r\nW=120\r\nH=22\r\nVARNAME=Size\r\nVARTYPE=1\r\nTABORDER=4\r\n'
  printf 'TEXT=Small%sMedium%sLarge\r\n' "$p" "$p"
  printf 'OBJACTION=SetVar "[SizeSeen]" "[Size]"\r\n'
  printf 'OBJECTTYPE=16\r\nNAME=Level\r\nX=170\r\nY=60\r\nW=110\r\nH=20\r\nTHUMBSIZE=10\r\nINITSTATE=50\r\n'
  printf 'VARNAME=Level\r\nOBJACTION=SetVar "[LevelSeen]" "[LevelSeen]/[Level]"\r\n'
  printf 'OBJECTTYPE=3\r\nNAME=Done\r\nX=170\r\nY=200\r\nW=100\r\nH=30\r\nTEXT=Done\r\n'
  printf 'OBJACTION=SaveVariables "[PubDir]results.txt"%sExit "" ""\r\n' "$p"
} >"$work/RUNTIME.PUB"
"$pack" -o "$work/form.exe" --runtime "$quarvel" "$work/RUNTIME.PUB"

"$quarvel" --exit-after 30 "$work/form.exe" &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name '^Form Input$' | head -1) || true
if [[ -z $id ]]; then
  echo "xvfb-input-objects: the player's window never showed" >&2
  exit 1
fi
sleep 1 # the page area appears shortly after the first paint
pause() { sleep 0.3; }

# Three keystrokes: three writes, three actions, each seeing its own value.
xdotool mousemove --window "$id" 40 21 click 1; pause
xdotool type --delay 80 abc; pause

# Tab goes on to the masked field: two of six required digits, then away:
# the focus stays.
xdotool key --window "$id" Tab; pause
xdotool key --window "$id" Home; xdotool type --delay 80 12; pause
xdotool mousemove --window "$id" 40 21 click 1; pause
xdotool type --delay 80 9; pause # still the masked field: a third digit
xdotool key --window "$id" Escape; pause # back to the text before editing
xdotool key --window "$id" Home; xdotool type --delay 80 123456; pause

# The list: a click on the first item, then the arrow key to the second.
xdotool mousemove --window "$id" 40 76 click 1; pause
xdotool key --window "$id" Down; pause

# The drop-down list: open it, go to its first item, then the second, take it.
xdotool mousemove --window "$id" 230 21 click 1; pause
xdotool key --window "$id" Home Down Return; pause

# The track bar: drag the thumb (left edge at 50) 30 pixels right, then a
# click right of the thumb.
xdotool mousemove --window "$id" 225 70 mousedown 1; pause
for x in 235 245 255; do
  xdotool mousemove --window "$id" "$x" 70; sleep 0.1
done
xdotool mouseup 1; pause
xdotool mousemove --window "$id" 275 70 click 1; pause

xdotool mousemove --window "$id" 220 215 click 1
status=0
wait "$player" || status=$?

ok=1
if [[ $status != 0 ]]; then
  echo "xvfb-input-objects: the run did not end by itself: status $status" >&2
  ok=0
fi
expected=(
  'Name=abc' 'NameSeen=/a/ab/abc'
  'Phone=123456'
  'LastError=Invalid input value. Use ESC to abandon changes.'
  'Fruit=Banana' 'Picked=/Apple/Banana'
  'Size=2' 'SizeSeen=2'
  'Level=81' 'LevelSeen=/80/81'
)
for line in "${expected[@]}"; do
  if ! grep -qxF -- "$line" <(tr -d '\r' <"$work/results.txt" 2>/dev/null); then
    echo "xvfb-input-objects: no line \"$line\" in the saved variables" >&2
    ok=0
  fi
done
if [[ $ok != 1 ]]; then
  echo "saved variables:" >&2
  cat "$work/results.txt" >&2 2>/dev/null || echo "(no file)" >&2
fi
[[ $ok == 1 ]]
