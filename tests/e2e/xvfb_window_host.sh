#!/usr/bin/env bash
# A rectangle hosts a real X client's window under a virtual X server: the
# publication gives its rectangle's handle (GetObjectHandle), the client puts
# its window into it, the page is left (the window must be hidden and a
# top-level window, told with notice 1) and shown again (back inside the
# rectangle and shown, told with notice 2). FocusObject on the rectangle
# gives the keyboard focus to the hosted window, and a resize is told with
# notice 4.
#
#   xvfb_window_host.sh QUARVEL QUARVEL_PACK PROBE WORK_DIR
set -euo pipefail
quarvel=$1 pack=$2 probe=$3 work=$4
for tool in xvfb-run xwininfo xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "xvfb_window_host: skipped, window hosting needs an X server and $tool is missing"
    exit 0
  fi
done

rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export TMPDIR="$work" XDG_DATA_HOME="$work/data"

# Waits for a file the test writes; the script goes on when it is there.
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
} >"$work/RUNTIME.PUB"
"$pack" -o "$work/hosts.exe" --runtime "$quarvel" "$work/RUNTIME.PUB"
export QUARVEL="$quarvel" HOSTS="$work/hosts.exe" PROBE="$probe" WORK="$work"

cat >"$work/inside.sh" <<'INSIDE'
set -u
await() { # waits up to 20 s for a file
  for _ in $(seq 200); do [[ -e $1 ]] && return 0; sleep 0.1; done
  echo "timed out waiting for $1"; return 1
}
state() { # map state and parent of the probe's window
  local info parent
  info=$(xwininfo -id "$window" | sed -n 's/.*Map State: //p')
  parent=$(xwininfo -tree -id "$window" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  if [[ $parent == "$root" ]]; then parent=root; elif [[ $parent == "$host" ]]; then parent=host; fi
  echo "$1: $info parent=$parent"
}
QT_QPA_PLATFORM=xcb timeout -s KILL 60 "$QUARVEL" "$HOSTS" &
player=$!
await "$WORK/handle.txt" || exit 0
handle=$(sed -n 's/^H=//p' "$WORK/handle.txt" | tr -d '\r')
host=$(printf '0x%x' "$handle")
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
"$PROBE" "$handle" "$WORK/ready" >"$WORK/probe.out" 2>&1 &
probe=$!
await "$WORK/ready" || exit 0
window=$(sed -n 's/^window //p' "$WORK/probe.out")
state shown
touch "$WORK/checked-shown"
await "$WORK/focus.txt" || exit 0
sleep 0.3
if [[ $(xdotool getwindowfocus) == "$window" ]]; then echo "focus: hosted window"; else echo "focus: elsewhere"; fi
touch "$WORK/checked-focus"
await "$WORK/left.txt" || exit 0
sleep 0.3
state left
touch "$WORK/checked-left"
await "$WORK/back.txt" || exit 0
sleep 0.3
state back
touch "$WORK/checked-back"
wait "$player"
echo "player $?"
sleep 0.3
kill "$probe" 2>/dev/null
grep '^message' "$WORK/probe.out" | head -3
INSIDE

xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" >"$work/report" 2>"$work/stderr" || true
expected='shown: IsViewable parent=host
focus: hosted window
left: IsUnMapped parent=root
back: IsViewable parent=host
player 0
message 4 from host
message 1 from host
message 2 from host'
if [[ $(cat "$work/report") != "$expected" ]]; then
  echo "xvfb_window_host: expected" >&2
  echo "$expected" >&2
  echo "got:" >&2
  cat "$work/report" "$work/stderr" >&2
  exit 1
fi
