#!/usr/bin/env bash
# The screen-saver modes of a publication named *.scr on a real X server:
#   /s with MouseExit runs full screen; the first move sets the reference
#     square, a one-pixel move left and up stays inside it, a one-pixel move
#     right ends the run; a key press ends another run;
#   /p <id> puts a black "ScreenSaver" child of the parent's size into an
#     xterm's window, follows the parent's resize and ends when the xterm goes;
#   /p with an id that is no window draws nothing and ends with 0;
#   XSCREENSAVER_WINDOW makes it draw into that window the same way.
# Run by run_case.sh in a virtual X server (see display).
set -euo pipefail
printf 'TITLE=Saver\r\nMOUSEEXIT=Yes\r\nSCREENWIDTH=200\r\nSCREENHEIGHT=100\r\nMasterPage\r\nNewPage=One\r\n' \
  >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/saver.scr" --kind saver --runtime "$QUARVEL" "$WORK/RUNTIME.PUB" >/dev/null

# fail, until_true, map_state
source "$SOURCE_DIR/tests/e2e/xvfb_lib.sh"
running() { kill -0 "$1" 2>/dev/null; }

# The pointer rests where the first move will be seen: a window mapped under
# it may report that place as its first move.
xdotool mousemove 500 400
timeout -s KILL 60 "$QUARVEL" "$WORK/saver.scr" /s &
saver=$!
until_true 'win=$(xdotool search --name "^Saver$" 2>/dev/null | sed -n 1p); [[ -n $win && $(map_state "$win") == IsViewable ]]' "the saver's window"
echo "size: $(xwininfo -id "$win" | sed -n 's/.*Width: \(.*\)/\1/p')x$(xwininfo -id "$win" | sed -n 's/.*Height: \(.*\)/\1/p')"
xdotool mousemove 499 399
sleep 0.5
running "$saver" && echo "moved left and up: running"
xdotool mousemove 501 400
until_true '! running "$saver"' "the end on a move to the right"
status=0
wait "$saver" || status=$?
echo "moved right: ended $status"

timeout -s KILL 60 "$QUARVEL" "$WORK/saver.scr" /S &
saver=$!
until_true 'win=$(xdotool search --name "^Saver$" 2>/dev/null | sed -n 1p); [[ -n $win && $(map_state "$win") == IsViewable ]]' "the second saver's window"
xdotool key a
status=0
wait "$saver" || status=$?
echo "key: ended $status"

xterm -title PreviewHost -geometry 30x8+10+10 -e sleep 60 &
xterm=$!
until_true 'host=$(xdotool search --name "^PreviewHost$" 2>/dev/null | sed -n 1p); [[ -n $host ]]' "the xterm's window"
timeout -s KILL 60 "$QUARVEL" "$WORK/saver.scr" /p "$host" &
preview=$!
child() { xwininfo -tree -id "$host" | sed -n 's/^ *\(0x[0-9a-f]*\) "ScreenSaver".*/\1/p' | sed -n 1p; }
size_of() { echo "$(xwininfo -id "$1" | sed -n 's/.*Width: //p')x$(xwininfo -id "$1" | sed -n 's/.*Height: //p')"; }
until_true '[[ -n $(child) && $(map_state "$(child)") == IsViewable ]]' "the preview inside the xterm"
[[ $(size_of "$(child)") == "$(size_of "$host")" ]] && echo "preview: inside, the parent's size"
xdotool windowsize "$host" 300 150
until_true '[[ $(size_of "$(child)") == 300x150 ]]' "the preview following the resize"
echo "preview: follows the resize"
kill "$xterm"
status=0
wait "$preview" || status=$?
echo "parent gone: ended $status"

status=0
timeout -s KILL 20 "$QUARVEL" "$WORK/saver.scr" /p 12345 || status=$?
echo "no such window: ended $status"

xterm -title HackHost -geometry 30x8+10+10 -e sleep 60 &
xterm=$!
until_true 'host=$(xdotool search --name "^HackHost$" 2>/dev/null | sed -n 1p); [[ -n $host ]]' "the second xterm's window"
XSCREENSAVER_WINDOW=$(printf '0x%x' "$host") timeout -s KILL 60 "$QUARVEL" "$WORK/saver.scr" &
hack=$!
until_true '[[ -n $(child) && $(map_state "$(child)") == IsViewable ]]' "the hack inside the xterm"
echo "hack: inside"
kill "$xterm"
status=0
wait "$hack" || status=$?
echo "hack window gone: ended $status"
