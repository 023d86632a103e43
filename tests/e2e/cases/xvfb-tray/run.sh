#!/usr/bin/env bash
# A tray application in a real tray (trayer) under a window manager: it
# starts in the tray with its window not shown, a click on the icon shows
# the window, minimising takes it off the task bar (the window manager's
# client list), a double-click brings it back, and the right-click menu's
# second item, Close, ends the run. Run by run_case.sh in a virtual X
# server (see display).
set -euo pipefail
printf 'TITLE=Tray Test\r\nSCREENWIDTH=200\r\nSCREENHEIGHT=100\r\nMasterPage\r\nNewPage=One\r\n' \
  >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/traytest.exe" --kind tray --runtime "$QUARVEL" "$WORK/RUNTIME.PUB" >/dev/null

# fail, until_true, map_state
source "$SOURCE_DIR/tests/e2e/xvfb_lib.sh"
icon_window() { # the player's window embedded in the tray's panel
  xwininfo -root -tree | awk '/"panel"/{p=1} p && !done && /"quarvel": \("quarvel"/{print $1; done=1}'
}
listed() { xprop -root _NET_CLIENT_LIST | grep -q "$(printf '0x%x' "$1")"; }

timeout -s KILL 60 "$QUARVEL" "$WORK/traytest.exe" &
player=$!
until_true '[[ -n $(icon_window) ]]' "the tray icon"
icon=$(icon_window)
main=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Tray Test".*/\1/p' | sed -n 1p)
echo "start: ${main:+window }$( [[ -z $main ]] && echo none || map_state "$main")"

xdotool mousemove --window "$icon" 11 11 click 1
until_true 'main=$(xdotool search --name "^Tray Test$" | sed -n 1p); [[ -n $main && $(map_state "$main") == IsViewable ]]' "the window after a click"
echo "click: $(map_state "$main")"
until_true 'listed "$main"' "the window in the client list"
echo "task bar: listed"

xdotool windowminimize "$main"
until_true '! listed "$main"' "the window leaving the client list"
echo "minimised: $(map_state "$main"), task bar: absent"

xdotool mousemove --window "$icon" 11 11 click --repeat 2 --delay 80 1
until_true '[[ $(map_state "$main") == IsViewable ]]' "the window after a double-click"
echo "double-click: $(map_state "$main")"

before=$(xdotool search --onlyvisible --classname quarvel | sort)
xdotool mousemove --window "$icon" 11 11 click 3
until_true '[[ -n $(comm -13 <(echo "$before") <(xdotool search --onlyvisible --classname quarvel | sort)) ]]' "the tray menu"
echo "menu: shown"
xdotool key Down Down Return
status=0
wait "$player" || status=$?
echo "player $status"

# With a StartupAction the window shows first (its StartupAction runs only
# after the first paint, as the trace shows), then goes to the tray.
printf 'TITLE=Tray Start\r\nSTARTUPACTION=SetVar "[A]" "1"\r\nSCREENWIDTH=200\r\nSCREENHEIGHT=100\r\nMasterPage\r\nNewPage=One\r\n' \
  >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/traystart.exe" --kind tray --runtime "$QUARVEL" "$WORK/RUNTIME.PUB" >/dev/null
timeout -s KILL 60 "$QUARVEL" --trace --exit-after 20 "$WORK/traystart.exe" 2>"$WORK/trace.txt" &
player=$!
until_true 'main=$(xdotool search --name "^Tray Start$" 2>/dev/null | sed -n 1p); [[ -n $main ]]' "the second window"
until_true '[[ -n $(icon_window) ]]' "the second tray icon"
until_true 'grep -q "StartupAction:1" "$WORK/trace.txt"' "the StartupAction after the first paint"
until_true '[[ $(map_state "$main") == IsUnMapped ]] && ! listed "$main"' "the window going to the tray"
echo "with a StartupAction: in the tray"
kill "$player"
wait "$player" || true
