#!/usr/bin/env bash
# Plays publications in a virtual X server and checks what a real display
# shows: the demo's window caption is its TITLE and its client area the page
# size; a display mode the server offers is switched to (and back at exit),
# one it does not offer is only noted; a file that cannot be played shows the
# message box, and pressing its button ends the run with status 1.
#
#   xvfb_window.sh QUARVEL QUARVEL_PACK TOUR RUNTIME.PUB WORK_DIR
set -euo pipefail
quarvel=$1 pack=$2 tour=$3 definition=$4 work=$5

value_of() { grep -a -m1 "^$1=" "$definition" | cut -d= -f2- | tr -d '\r'; }
title=$(value_of TITLE)
width=$(value_of SCREENWIDTH)
height=$(value_of SCREENHEIGHT)

rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export TMPDIR="$work" XDG_DATA_HOME="$work/data" QUARVEL="$quarvel" TOUR="$tour" TITLE="$title"

printf 'TITLE=Modes\r\nMasterPage\r\nNewPage=One\r\n' >"$work/RUNTIME.PUB"
"$pack" -o "$work/same-mode.exe" --runtime "$quarvel" --display 1024x768x32 "$work/RUNTIME.PUB"
"$pack" -o "$work/no-such-mode.exe" --runtime "$quarvel" --display 800x600x32 "$work/RUNTIME.PUB"
export SAME="$work/same-mode.exe" NONE="$work/no-such-mode.exe" WORK="$work"

# Inside the server: start the player, find its window, report its geometry;
# then play the two display-mode publications briefly.
cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
"$QUARVEL" --exit-after 20 "$TOUR" &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name "^${TITLE}\$" | head -1)
xdotool getwindowname "$id"
xwininfo -id "$id" | sed -n 's/^ *\(Width\|Height\): *\([0-9]*\)$/\1 \2/p'
kill -TERM "$player" 2>/dev/null || true
wait "$player" || true
status=0
"$QUARVEL" --exit-after 0.5 "$SAME" 2>"$WORK/same.stderr" || status=$?
echo "same mode: status $status"
status=0
"$QUARVEL" --exit-after 0.5 "$NONE" 2>"$WORK/none.stderr" || status=$?
echo "no such mode: status $status"
"$QUARVEL" "$WORK/absent.exe" &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name '^absent$' | head -1)
xdotool windowfocus --sync "$id"
xdotool key space
status=0
wait "$player" || status=$?
echo "message box: status $status"
INSIDE

xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" >"$work/report" 2>"$work/stderr" || true
expected=$(printf '%s\nWidth %s\nHeight %s\nsame mode: status 3\nno such mode: status 3\nmessage box: status 1\n' \
  "$title" "$width" "$height")
ok=1
if [[ $(cat "$work/report") != "$expected" ]]; then
  printf 'xvfb_window: expected\n%s\ngot\n' "$expected" >&2
  cat "$work/report" "$work/stderr" >&2
  ok=0
fi
if grep -q "not switched" "$work/same.stderr"; then
  echo "xvfb_window: the offered mode was not switched to:" >&2
  cat "$work/same.stderr" >&2
  ok=0
fi
if ! grep -q "800x600x32 requested, not switched: the display offers no such mode" \
  "$work/none.stderr"; then
  echo "xvfb_window: no note about the mode the server lacks:" >&2
  cat "$work/none.stderr" >&2
  ok=0
fi
[[ $ok == 1 ]]
