#!/usr/bin/env bash
# A NoCtrlAltDel publication holds Alt+Tab while it runs and frees it when it
# ends. Checked without a window manager, which would hold the key itself.
# Run by run_case.sh in a virtual X server (see display); QUARVEL_GRAB_PROBE
# is x11_grab_probe, which tells whether a key is held.
set -uo pipefail

printf '%s\r\n' "TITLE=NoTaskSwitch" "SCREENWIDTH=300" "SCREENHEIGHT=200" "NOCTRLALTDEL=Yes" \
  "MasterPage" "NewPage=One" >"$WORK/NoTaskSwitch.pub"
"$QUARVEL_PACK" -o "$WORK/NoTaskSwitch.exe" --runtime "$QUARVEL" "$WORK/NoTaskSwitch.pub" >/dev/null \
  || exit 1

alt_tab() { "$QUARVEL_GRAB_PROBE" Tab 0x8 && echo free || echo held; }
{
  echo "Alt+Tab before the run: $(alt_tab)"
  "$QUARVEL" --exit-after 20 "$WORK/NoTaskSwitch.exe" 2>"$WORK/NoTaskSwitch.stderr" &
  player=$!
  # The keys are taken once the window shows.
  for _ in $(seq 200); do
    [[ $(alt_tab) == held ]] && break
    sleep 0.05
  done
  echo "Alt+Tab while running: $(alt_tab)"
  kill -TERM "$player" 2>/dev/null
  wait "$player"
  echo "Alt+Tab after the run: $(alt_tab)"
} >"$WORK/report"

expected='Alt+Tab before the run: free
Alt+Tab while running: held
Alt+Tab after the run: free'
if [[ $(cat "$WORK/report") != "$expected" ]]; then
  echo "xvfb-task-switch-held: expected" >&2
  echo "$expected" >&2
  echo "got" >&2
  cat "$WORK/report" "$WORK/NoTaskSwitch.stderr" >&2
  exit 1
fi
