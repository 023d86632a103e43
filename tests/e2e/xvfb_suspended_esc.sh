#!/usr/bin/env bash
# A script that suspends input handling and then loops for minutes still ends
# when Esc is pressed in the player's window (the publication allows Esc),
# under a virtual X server.
#
#   xvfb_suspended_esc.sh QUARVEL QUARVEL_PACK WORK_DIR
set -euo pipefail
quarvel=$1 pack=$2 work=$3

rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export TMPDIR="$work" XDG_DATA_HOME="$work/data"

# The start-up script: Suspend "True", then a loop of 500 million rounds.
printf 'TITLE=Held\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=200\r\nSTARTUPACTION=Suspend "True"\266Loop "1" "500000000" "[i]"\266EndLoop\r\nMasterPage\r\nNewPage=One\r\n' \
  >"$work/RUNTIME.PUB"
"$pack" -o "$work/held.exe" --runtime "$quarvel" "$work/RUNTIME.PUB"
export QUARVEL="$quarvel" HELD="$work/held.exe"

cat >"$work/inside.sh" <<'INSIDE'
set -u
timeout -s KILL 30 "$QUARVEL" "$HELD" &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name '^Held$' | head -1)
sleep 0.5
xdotool windowfocus --sync "$id"
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
status=0
wait "$player" || status=$?
echo "status $status"
INSIDE

xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" >"$work/report" 2>"$work/stderr" || true
if [[ $(cat "$work/report") != "status 0" ]]; then
  echo "xvfb_suspended_esc: expected status 0 after Esc, got: $(cat "$work/report")" >&2
  cat "$work/stderr" >&2
  exit 1
fi
