#!/usr/bin/env bash
# A rectangle hosts a real X client's window: the publication gives its
# rectangle's handle (GetObjectHandle), the client puts its window into it,
# FocusObject on the rectangle gives the hosted window the focus, a resize is
# told (notice 4), leaving the page hides the window and makes it a top-level
# window (notice 1), and showing the page again puts it back inside, shown
# (notice 2). Run by run_case.sh in a virtual X server (see display); the
# report is checked against expected-stdout.
set -euo pipefail

# The script waits for a file the test writes before it goes on.
wait_for() {
  printf ':Wait%s\266Delay "50"\266FileExists "[PubDir]%s" "[Seen]"\266If "[Seen]" "=" "False"\266GotoLine "Wait%s"\266EndIf' "$1" "$1" "$1"
}
{
  printf 'TITLE=Hosts\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=200\r\nSTARTUPACTION='
  printf 'GetObjectHandle "Host" "[H]"\266SaveVariables "[PubDir]handle.txt"\266'
  wait_for checked-shown
  printf '\266FocusObject "Host"\266SaveVariables "[PubDir]focus.txt"\266'
  wait_for checked-focus
  printf '\266SizeObject "Host" "150" "100"\266GotoPage "Two"\266SaveVariables "[PubDir]left.txt"\266'
  wait_for checked-left
  printf '\266GotoPage "One"\266SaveVariables "[PubDir]back.txt"\266'
  wait_for checked-back
  printf '\266Exit "" ""\r\nMasterPage\r\n'
  printf 'NewPage=One\r\nOBJECTTYPE=5\r\nNAME=Host\r\nX=20\r\nY=20\r\nW=200\r\nH=120\r\n'
  printf 'NewPage=Two\r\n'
} >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/hosts.exe" --runtime "$QUARVEL" "$WORK/RUNTIME.PUB" >/dev/null

fail() {
  echo "xvfb-window-host: $*" >&2
  exit 1
}
await() { # the condition itself, up to 20 s
  for _ in $(seq 200); do
    [[ -e $1 ]] && return 0
    sleep 0.1
  done
  fail "$2 never came ($1)"
}
state() { # map state and parent of the probe's window
  local map parent
  map=$(xwininfo -id "$window" | sed -n 's/.*Map State: //p')
  parent=$(xwininfo -tree -id "$window" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  [[ -n $map && -n $parent ]] || fail "xwininfo reports no map state or parent for $window"
  if [[ $parent == "$root" ]]; then
    parent=root
  elif [[ $parent == "$host" ]]; then
    parent=host
  fi
  echo "$1: $map parent=$parent"
}

timeout -s KILL 60 "$QUARVEL" "$WORK/hosts.exe" &
player=$!
await "$WORK/handle.txt" "the rectangle's handle"
handle=$(sed -n 's/^H=//p' "$WORK/handle.txt" | tr -d '\r')
[[ -n $handle && $handle != 0 ]] || fail "GetObjectHandle gave '$handle'"
host=$(printf '0x%x' "$handle")
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
"$QUARVEL_HOSTED_WINDOW_PROBE" "$handle" "$WORK/ready" >"$WORK/probe.out" 2>&1 &
probe=$!
await "$WORK/ready" "the hosted window"
window=$(sed -n 's/^window //p' "$WORK/probe.out")
state shown
touch "$WORK/checked-shown"
await "$WORK/focus.txt" "FocusObject"
sleep 0.3
if [[ $(xdotool getwindowfocus) == "$window" ]]; then
  echo "focus: hosted window"
else
  echo "focus: elsewhere"
fi
touch "$WORK/checked-focus"
await "$WORK/left.txt" "the page change to Two"
sleep 0.3
state left
touch "$WORK/checked-left"
await "$WORK/back.txt" "the page change back to One"
sleep 0.3
state back
touch "$WORK/checked-back"
status=0
wait "$player" || status=$?
echo "player $status"
sleep 0.3
kill "$probe" 2>/dev/null || true
grep '^message' "$WORK/probe.out" | head -3
