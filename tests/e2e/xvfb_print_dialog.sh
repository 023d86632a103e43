#!/usr/bin/env bash
# Printing with a real window and without --print-to: PrintSetup shows the
# system's print dialog (cancelled: "False"), and PrintImageFile asks with
# the same dialog first; cancelled, it prints nothing and reports nothing.
#
#   xvfb_print_dialog.sh QUARVEL QUARVEL_PACK WORK_DIR
set -euo pipefail
quarvel=$1 pack=$2 work=$3

rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export TMPDIR="$work" XDG_DATA_HOME="$work/data"

# A 2 x 1 pixel bitmap (24 bits, rows padded to 4 bytes).
printf 'BM\x3e\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x08\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\xff\0\0\xff\0\0\0\0' >"$work/badge.bmp"
printf 'TITLE=Printer\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=200\r\nSHOWERRORS=No\r\nSTARTUPACTION=PrintSetup "[ok]"\266SetVar "[out]" "%s/result.txt"\266FileWrite "[out]" "1" "[ok]"\266PrintImageFile "badge.bmp" "0"\266Exit "" ""\r\nMasterPage\r\nNewPage=One\r\n' \
  "$work" >"$work/RUNTIME.PUB"
"$pack" -o "$work/printer.exe" --runtime "$quarvel" "$work/RUNTIME.PUB" "$work/badge.bmp=badge.bmp"
export QUARVEL="$quarvel" PUB="$work/printer.exe"

cat >"$work/inside.sh" <<'INSIDE'
set -u

timeout -s KILL 60 "$QUARVEL" "$PUB" &
player=$!
# Each print dialog in turn: seen, then cancelled with Escape.
for round in 1 2; do
  dialog=""
  for _ in $(seq 150); do
    dialog=$(xdotool search --onlyvisible --name '^Print$' 2>/dev/null | head -1)
    [[ -n $dialog ]] && break
    sleep 0.1
  done
  [[ -n $dialog ]] || break
  echo "dialog $round"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  xdotool key Escape
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Print$' >/dev/null 2>&1 || break
    sleep 0.1
  done
done
status=0
wait "$player" || status=$?
echo "status $status"
INSIDE

bash "$(dirname "${BASH_SOURCE[0]}")/with_display.sh" --wm -- bash "$work/inside.sh" >"$work/report" 2>"$work/stderr" || true
expected=$'dialog 1\ndialog 2\nstatus 0'
if [[ $(cat "$work/report") != "$expected" ]]; then
  echo "xvfb_print_dialog: expected \"$expected\", got: $(cat "$work/report")" >&2
  cat "$work/stderr" >&2
  exit 1
fi
if [[ $(tr -d '\r\n' <"$work/result.txt") != "False" ]]; then
  echo "xvfb_print_dialog: PrintSetup gave \"$(cat "$work/result.txt")\"" >&2
  exit 1
fi
