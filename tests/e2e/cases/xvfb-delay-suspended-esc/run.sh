#!/usr/bin/env bash
# A Delay inside a suspension still lets Esc end the publication: when the
# publication allows Esc, and when it runs as a screen saver even though it
# does not. The Delay is a minute long; Esc must end the run long before.
set -euo pipefail
source "$SOURCE_DIR/tests/e2e/xvfb_lib.sh"

play() { # NAME ALLOWESC FILE [ARGS...]: Esc during the suspended Delay ends the run
  local name=$1 allow=$2 file=$3
  shift 3
  printf 'TITLE=%s\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=200\r\nALLOWESC=%s\r\nSTARTUPACTION=Suspend "True"\266Delay "60000"\r\nMasterPage\r\nNewPage=One\r\n' \
    "$name" "$allow" >"$WORK/RUNTIME.PUB"
  "$QUARVEL_PACK" -o "$WORK/$file" --runtime "$QUARVEL" "$WORK/RUNTIME.PUB"
  timeout -s KILL 30 "$QUARVEL" "$WORK/$file" "$@" &
  local player=$!
  local id
  id=$(window "$name")
  sleep 0.5 # the start-up script begins after the first paint
  xdotool windowfocus --sync "$id"
  xdotool keydown Escape
  sleep 0.3
  xdotool keyup Escape
  local status=0
  wait "$player" || status=$?
  if [[ $status == 137 ]]; then
    echo "$name: Esc did not end the suspended Delay" >&2
    exit 1
  fi
}

play Allowed Yes allowed.exe
play Saver No saver.scr /s
echo "Esc ended both suspended Delays"
