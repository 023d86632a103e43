#!/usr/bin/env bash
# A macro that arrives while a modal message box is up waits: its --send
# call has no answer while the box shows, and once the box is answered the
# lines run and the item shows the box's answer. Run by run_case.sh in a
# virtual X server with a window manager and a session bus (see display).
set -euo pipefail
# fail, until_true, window
source "$SOURCE_DIR/tests/e2e/xvfb_lib.sh"

printf '%s\r\n' "TITLE=Modal" "SCREENWIDTH=300" "SCREENHEIGHT=200" \
  'STARTUPACTION=MessageBox "Question" "Wait" "OK" "[Answer]"' \
  "MasterPage" "NewPage=One" >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/modal.exe" --runtime "$QUARVEL" "$WORK/RUNTIME.PUB" >/dev/null

timeout -s KILL 60 "$QUARVEL" "$WORK/modal.exe" &
player=$!
id=$(window Question) || fail "the message box never showed"
"$QUARVEL" "$WORK/modal.exe" --send 'SetVar "[M]" "ran after [Answer]"' '[M]' >"$WORK/sent.out" &
sender=$!
# The sender finds the name at once; its call stays unanswered meanwhile.
sleep 1
if kill -0 "$sender" 2>/dev/null; then echo "while the box is up: waiting"; fi
xdotool windowfocus --sync "$id" key Return
status=0
wait "$sender" || status=$?
echo "sent: $status $(cat "$WORK/sent.out")"
"$QUARVEL" "$WORK/modal.exe" --send 'Exit "" ""'
status=0
wait "$player" || status=$?
echo "player $status"
