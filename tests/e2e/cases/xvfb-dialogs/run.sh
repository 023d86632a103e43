#!/usr/bin/env bash
# The player's dialogs in a real window, under a window manager:
# - an error text keeps its line breaks: the box for a file that cannot be
#   played ("Unable to access resource data.", two CRs, the error's text)
#   shows its text on several lines, not one;
# - Enter and keypad Enter press a message box's first button, Esc closes
#   it as its close box does (MessageBox stores 1, 1 and 0);
# - the boxes are fixed dialogs: the message box and the password form ask
#   for no minimise or maximise box, and cannot be resized or maximised.
# Run by run_case.sh in a virtual X server with a window manager (see
# display).
set -uo pipefail
work=$WORK quarvel=$QUARVEL pack=$QUARVEL_PACK
source "$SOURCE_DIR/tests/e2e/xvfb_lib.sh"

printf '%s\r\n' "TITLE=Ask" "SCREENWIDTH=300" "SCREENHEIGHT=200" \
  $'STARTUPACTION=MessageBox "Question" "Pick one" "Yes|No" "[Answer]"\xb6SaveVariables "[PubDir]answer.txt"\xb6Exit "" ""' \
  "MasterPage" "NewPage=One" >"$work/ask.pub"
"$pack" -o "$work/ask.exe" --runtime "$quarvel" "$work/ask.pub" >/dev/null
printf '%s\r\n' "TITLE=Locked" "STARTPASSWORD=Secret" "L_PWORDTITLE=Password" \
  "SCREENWIDTH=300" "SCREENHEIGHT=200" "MasterPage" "NewPage=One" >"$work/locked.pub"
"$pack" -o "$work/locked.exe" --runtime "$quarvel" "$work/locked.pub" >/dev/null


# Waits for the player to end by itself; "yes" when it did within 10 s.
ended() {
  for _ in $(seq 200); do
    kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null; echo yes; return; }
    sleep 0.05
  done
  kill -TERM "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  echo no
}

# One line of text in the prompt of the question, for comparison.
answer() { # KEY: the answer the MessageBox stores when KEY closes it
  rm -f "$WORK/answer.txt"
  "$QUARVEL" --exit-after 20 "$WORK/ask.exe" &
  local player=$! id
  id=$(window Question) || { kill -TERM "$player"; return; }
  if [[ $1 == Return ]]; then
    shot "$id" "$WORK/question.png"
    frame_parts "$id" >"$WORK/frame.txt"
  fi
  xdotool windowfocus --sync "$id" key "$1"
  [[ $(ended "$player") == yes ]] || echo "$1 did not close the box"
  grep -a '^Answer=' "$WORK/answer.txt" | tr -d '\r' || echo "no answer after $1"
}
echo "Return: $(answer Return)"
echo "KP_Enter: $(answer KP_Enter)"
echo "Escape: $(answer Escape)"
echo "message box: $(cat "$WORK/frame.txt" 2>/dev/null)"

"$QUARVEL" "$WORK/absent.exe" &
player=$!
if id=$(window absent); then
  shot "$id" "$WORK/error.png"
  xdotool windowfocus --sync "$id" key KP_Enter
fi
echo "error box closed by keypad Enter: $(ended "$player")"
# The prompts lie right of the 32-pixel sign (from x 52) above the buttons.
size() { identify -format '%w %h' "$1"; }
read -r w h < <(size "$WORK/error.png")
error_lines=$(content_height "$WORK/error.png" "$((w - 56))x$((h - 70))+52+4")
read -r w h < <(size "$WORK/question.png")
one_line=$(content_height "$WORK/question.png" "$((w - 56))x$((h - 70))+52+4")
echo "one line: $one_line px, error text: $error_lines px" >&2
if ((one_line > 0 && error_lines >= 5 * one_line / 2)); then
  echo "error text: several lines"
else
  echo "error text: one line"
fi

"$QUARVEL" --exit-after 20 "$WORK/locked.exe" &
player=$!
if id=$(window Password); then
  echo "password form: $(frame_parts "$id")"
fi
kill -TERM "$player" 2>/dev/null
wait "$player" 2>/dev/null
true
