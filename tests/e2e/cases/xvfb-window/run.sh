#!/usr/bin/env bash
# Plays publications on a real display and checks what it shows: the demo's
# window caption is its TITLE and its client area the page size; a display
# mode the server offers is switched to (and back at exit), one it does not
# offer is only noted; a file that cannot be played shows the message box,
# and pressing its button ends the run with status 1.
# Run by run_case.sh in a virtual X server of 1024 x 768 (see display).
set -uo pipefail

definition=$SOURCE_DIR/examples/tour/RUNTIME.PUB
value_of() { grep -a -m1 "^$1=" "$definition" | cut -d= -f2- | tr -d '\r'; }
title=$(value_of TITLE)
width=$(value_of SCREENWIDTH)
height=$(value_of SCREENHEIGHT)

printf 'TITLE=Modes\r\nMasterPage\r\nNewPage=One\r\n' >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/same-mode.exe" --runtime "$QUARVEL" --display 1024x768x32 "$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/no-such-mode.exe" --runtime "$QUARVEL" --display 800x600x32 "$WORK/RUNTIME.PUB"

window() { # TITLE: the id of the visible window so named, or a clear failure
  local id
  id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | head -1)
  if [[ -z $id ]]; then
    echo "xvfb-window: no window \"$1\" showed" >&2
    return 1
  fi
  echo "$id"
}

# Start the player, find its window, report its geometry; then play the two
# display-mode publications briefly and answer a message box.
{
  "$QUARVEL" --exit-after 20 "$TOUR" &
  player=$!
  if id=$(window "$title"); then
    xdotool getwindowname "$id"
    xwininfo -id "$id" | sed -n 's/^ *\(Width\|Height\): *\([0-9]*\)$/\1 \2/p'
  fi
  kill -TERM "$player" 2>/dev/null
  wait "$player"
  status=0
  "$QUARVEL" --exit-after 0.5 "$WORK/same-mode.exe" 2>"$WORK/same.stderr" || status=$?
  echo "same mode: status $status"
  status=0
  "$QUARVEL" --exit-after 0.5 "$WORK/no-such-mode.exe" 2>"$WORK/none.stderr" || status=$?
  echo "no such mode: status $status"
  "$QUARVEL" "$WORK/absent.exe" &
  player=$!
  if id=$(window absent); then
    xdotool windowfocus --sync "$id"
    xdotool key space
  else
    kill -TERM "$player"
  fi
  status=0
  wait "$player" || status=$?
  echo "message box: status $status"
} >"$WORK/report"

expected=$(printf '%s\nWidth %s\nHeight %s\nsame mode: status 3\nno such mode: status 3\nmessage box: status 1\n' \
  "$title" "$width" "$height")
ok=1
if [[ $(cat "$WORK/report") != "$expected" ]]; then
  printf 'xvfb-window: expected\n%s\ngot\n' "$expected" >&2
  cat "$WORK/report" >&2
  ok=0
fi
if grep -q "not switched" "$WORK/same.stderr"; then
  echo "xvfb-window: the offered mode was not switched to:" >&2
  cat "$WORK/same.stderr" >&2
  ok=0
fi
if ! grep -q "800x600x32 requested, not switched: the display offers no such mode" \
  "$WORK/none.stderr"; then
  echo "xvfb-window: no note about the mode the server lacks:" >&2
  cat "$WORK/none.stderr" >&2
  ok=0
fi
[[ $ok == 1 ]]
