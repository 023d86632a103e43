#!/usr/bin/env bash
# A script that suspends input handling and then loops for minutes still ends
# when Esc is pressed in the player's window (the publication allows Esc).
# Run by run_case.sh in a virtual X server (see display).
set -euo pipefail

# The start-up script: Suspend "True", then a loop of 500 million rounds.
printf 'TITLE=Held\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=200\r\nSTARTUPACTION=Suspend "True"\266Loop "1" "500000000" "[i]"\266EndLoop\r\nMasterPage\r\nNewPage=One\r\n' \
  >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/held.exe" --runtime "$QUARVEL" "$WORK/RUNTIME.PUB"

timeout -s KILL 30 "$QUARVEL" "$WORK/held.exe" &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name '^Held$' | head -1) || true
if [[ -z $id ]]; then
  echo "xvfb-suspended-esc: the player's window never showed" >&2
  exit 1
fi
sleep 0.5 # the start-up script begins after the first paint
xdotool windowfocus --sync "$id"
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
status=0
wait "$player" || status=$?
if [[ $status != 0 ]]; then
  echo "xvfb-suspended-esc: expected status 0 after Esc, got $status" >&2
  exit 1
fi
