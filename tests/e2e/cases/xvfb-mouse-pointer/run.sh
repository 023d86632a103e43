#!/usr/bin/env bash
# GetMousePos reads the real pointer, not the last place a script put it,
# and ClickMouse clicks whatever window is under the pointer: here another
# program's window (xev, which reports the button it gets).
set -euo pipefail
source "$SOURCE_DIR/tests/e2e/xvfb_lib.sh"
printf 'TITLE=Pointer\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=200\r\nSTARTUPACTION=SetMousePos "10" "10"\266Delay "2500"\266GetMousePos "[x]" "[y]"\266ClickMouse\266SaveVariables "[PubDir]pointer.txt"\266Exit "" ""\r\nMasterPage\r\nNewPage=One\r\n' \
  >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/pointer.exe" --runtime "$QUARVEL" "$WORK/RUNTIME.PUB"

xev -geometry 100x100+0+0 -event button >"$WORK/xev.out" 2>&1 &
xev=$!
trap 'kill $xev 2>/dev/null || true' EXIT
timeout 15 xdotool search --sync --onlyvisible --name '^Event Tester$' >/dev/null

timeout -s KILL 40 "$QUARVEL" "$WORK/pointer.exe" &
player=$!
id=$(window "Pointer")
eval "$(xdotool getwindowgeometry --shell "$id")"
sleep 1 # the start-up script has placed the pointer and waits
xdotool mousemove 50 50
wait "$player"

got=$(tr -d '\r' <"$WORK/pointer.txt" | tr '\n' ' ')
expected="x=$((50 - X)) y=$((50 - Y)) "
[[ $got == "$expected" ]] || { echo "GetMousePos gave \"$got\", expected \"$expected\"" >&2; exit 1; }
for _ in $(seq 50); do
  grep -q ButtonRelease "$WORK/xev.out" && break
  sleep 0.1
done
grep -q 'ButtonPress' "$WORK/xev.out" && grep -q 'ButtonRelease' "$WORK/xev.out" ||
  { echo "the window under the pointer got no click:" >&2; cat "$WORK/xev.out" >&2; exit 1; }
echo "the real pointer was read and clicked"
