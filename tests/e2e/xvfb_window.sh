#!/usr/bin/env bash
# Plays the demo in a virtual X server and checks the real window: its
# caption is the publication's TITLE and its client area the page size.
#
#   xvfb_window.sh QUARVEL TOUR RUNTIME.PUB WORK_DIR
set -euo pipefail
quarvel=$1 tour=$2 definition=$3 work=$4

value_of() { grep -a -m1 "^$1=" "$definition" | cut -d= -f2- | tr -d '\r'; }
title=$(value_of TITLE)
width=$(value_of SCREENWIDTH)
height=$(value_of SCREENHEIGHT)

rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export TMPDIR="$work" XDG_DATA_HOME="$work/data" QUARVEL="$quarvel" TOUR="$tour" TITLE="$title"

# Inside the server: start the player, find its window, report its geometry.
cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
"$QUARVEL" --exit-after 20 "$TOUR" &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name "^${TITLE}\$" | head -1)
xdotool getwindowname "$id"
xwininfo -id "$id" | sed -n 's/^ *\(Width\|Height\): *\([0-9]*\)$/\1 \2/p'
kill -TERM "$player" 2>/dev/null || true
wait "$player" || true
INSIDE

xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" >"$work/report" 2>"$work/stderr" || true
expected=$(printf '%s\nWidth %s\nHeight %s\n' "$title" "$width" "$height")
if [[ $(cat "$work/report") != "$expected" ]]; then
  echo "xvfb_window: expected" >&2
  echo "$expected" >&2
  echo "got" >&2
  cat "$work/report" "$work/stderr" >&2
  exit 1
fi
