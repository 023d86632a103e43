#!/usr/bin/env bash
# The find dialog in a real window, under a window manager: a match on a
# button flashes it (its black face shows inverted, white, at least once),
# and the dialog opens again where it was closed, not lower.
# Run by run_case.sh in a virtual X server with a window manager (see
# display).
set -uo pipefail
work=$WORK
source "$SOURCE_DIR/tests/e2e/xvfb_lib.sh"

printf '%s\r\n' "TITLE=Finding" "SCREENWIDTH=400" "SCREENHEIGHT=300" "L_FINDTITLE=Find" "L_FINDPROMPT=Text:" \
  "L_FINDFIRST=Find First" "L_FINDNEXT=Find Next" "L_CLOSE=Close" \
  "MasterPage" "NewPage=One" \
  "OBJECTTYPE=3" "NAME=Target" "X=20" "Y=20" "W=160" "H=40" "TEXT=Zebra" "FILLCOLOR=0" \
  "OBJECTTYPE=3" "NAME=Search" "X=20" "Y=200" "W=160" "H=30" "TEXT=Search" 'OBJACTION=Find ""' \
  >"$work/find.pub"
"$QUARVEL_PACK" -o "$work/find.exe" --runtime "$QUARVEL" "$work/find.pub" >/dev/null

client() { # the client area's absolute x and y
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

"$QUARVEL" --exit-after 40 "$work/find.exe" &
player=$!
id=$(window Finding) || exit 1
read -r mx my < <(client "$id")
xdotool mousemove --window "$id" 100 215 click 1
find=$(window Find) || exit 1
sleep 0.5
read -r fx fy < <(client "$find")
# Pictures of the screen taken as fast as the server gives them while the
# match flashes (8 steps of 50 ms).
xdotool windowfocus --sync "$find" type zebra
(for i in $(seq -w 30); do xwd -root -silent >"$work/frame$i.xwd"; done) &
grabber=$!
xdotool key Return
wait "$grabber"
# Closed with its Close button and opened again.
xdotool windowfocus --sync "$find" key Escape
sleep 0.5
xdotool mousemove --window "$id" 100 215 click 1
sleep 0.5
find=$(window Find) || exit 1
sleep 0.5
read -r gx gy < <(client "$find")
echo "reopened at the same place: $([[ $gx == "$fx" && $gy == "$fy" ]] && echo yes || echo "no ($fx,$fy then $gx,$gy)")"
kill -TERM "$player" 2>/dev/null
wait "$player" 2>/dev/null

inverted=no
for frame in "$work"/frame*.xwd; do
  convert "xwd:$frame" -crop "1x1+$((mx + 30))+$((my + 25))" +repage "$work/target.png" 2>/dev/null
  [[ $(pixel "$work/target.png" 0 0) == 255,255,255 ]] && inverted=yes
done
echo "match flashed: $inverted"
true
