#!/usr/bin/env bash
# Clicks a real window as a user would: in a virtual X server xdotool moves
# the pointer onto a check box and a push button of a playing publication
# and clicks them. The button's script changes the page; the new page's
# enter action saves the variables and ends the run.
#
#   nav_xvfb_click.sh QUARVEL QUARVEL_PACK WORK_DIR
set -euo pipefail
quarvel=$1 pack=$2 work=$3

rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export TMPDIR="$work" XDG_DATA_HOME="$work/data" QUARVEL="$quarvel"

pilcrow=$'\xb6'
{
  printf 'TITLE=Click Me\r\nSCREENWIDTH=200\r\nSCREENHEIGHT=100\r\n'
  printf 'MasterPage\r\nNewPage=One\r\n'
  printf 'OBJECTTYPE=12\r\nNAME=Sure\r\nX=10\r\nY=10\r\nW=100\r\nH=20\r\nTEXT=Sure\r\nVARNAME=Sure\r\n'
  printf 'OBJECTTYPE=3\r\nNAME=Go\r\nX=100\r\nY=60\r\nW=80\r\nH=30\r\nTEXT=Go\r\n'
  printf 'OBJACTION=SetVar "[Clicked]" "yes"%sGotoPage "Two"\r\n' "$pilcrow"
  printf 'NewPage=Two\r\n'
  printf 'PGENTERACTION=SetVar "[Shown]" "Two"%sSaveVariables "[PubDir]results.txt"%sExit "" ""\r\n' \
    "$pilcrow" "$pilcrow"
} >"$work/RUNTIME.PUB"
"$pack" -o "$work/click.exe" --runtime "$quarvel" "$work/RUNTIME.PUB"
export PUB="$work/click.exe"

cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
"$QUARVEL" --exit-after 20 "$PUB" &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name '^Click Me$' | head -1)
sleep 0.5 # the page area appears shortly after the first paint
xdotool mousemove --window "$id" 20 20 click 1
sleep 0.3
xdotool mousemove --window "$id" 140 75 click 1
status=0
wait "$player" || status=$?
echo "status $status"
INSIDE

xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" >"$work/report" 2>"$work/stderr" || true
printf 'Sure=Checked\r\nClicked=yes\r\nShown=Two\r\n' >"$work/expected.txt"
ok=1
if [[ $(cat "$work/report") != "status 0" ]]; then
  echo "nav_xvfb_click: the run did not end by itself:" >&2
  ok=0
fi
if ! cmp -s "$work/expected.txt" "$work/results.txt"; then
  echo "nav_xvfb_click: saved variables differ; expected:" >&2
  cat "$work/expected.txt" >&2
  echo "got:" >&2
  cat "$work/results.txt" >&2 2>/dev/null || echo "(no file)" >&2
  ok=0
fi
if [[ $ok != 1 ]]; then
  cat "$work/report" "$work/stderr" >&2
fi
[[ $ok == 1 ]]
