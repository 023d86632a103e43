#!/usr/bin/env bash
# SendMail to a server that accepts the connection and never answers, in a
# real window under a virtual X server with a window manager:
#   - closing the main window while the mail is being sent asks "Sending
#     eMail. Do you want to cancel?"; Yes keeps the player running;
#   - Escape in the progress window cancels the transfer at once, the script
#     goes on with [LastError] "SendMail Canceled." and ends the run.
#
#   xvfb_mail_cancel.sh QUARVEL QUARVEL_PACK SMTP_SERVER_PY WORK_DIR
set -euo pipefail
quarvel=$1 pack=$2 server=$3 work=$4

rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export TMPDIR="$work" XDG_DATA_HOME="$work/data" QUARVEL_MAIL_TIMEOUT=60

if ! /usr/bin/python3 -c 'import aiosmtpd' 2>/dev/null; then
  echo "xvfb_mail_cancel: skipped, /usr/bin/python3 with aiosmtpd is missing"
  exit 0
fi
/usr/bin/python3 "$server" silent "$work/received" >"$work/port" &
smtp=$!
trap 'kill $smtp 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q PORT "$work/port" 2>/dev/null && break
  sleep 0.1
done
port=$(awk '/PORT/ {print $2}' "$work/port")

printf 'TITLE=Mailer\r\nSCREENWIDTH=640\r\nSCREENHEIGHT=480\r\nSHOWERRORS=No\r\nL_YES=Yes\r\nL_NO=No\r\nL_CANCEL=Cancel\r\nL_SENDEMAIL=Sending e-mail\r\nSTARTUPACTION=SetVar "[MailServer]" "127.0.0.1:%s"\266SendMail "a@x.org" "me@x.org" "S" "Body" ""\266SetVar "[out]" "%s/result.txt"\266FileWrite "[out]" "1" "[LastError]"\266Exit "" ""\r\nMasterPage\r\nNewPage=One\r\n' \
  "$port" "$work" >"$work/RUNTIME.PUB"
"$pack" -o "$work/mailer.exe" --runtime "$quarvel" "$work/RUNTIME.PUB"
export QUARVEL="$quarvel" MAILER="$work/mailer.exe"

cat >"$work/inside.sh" <<'INSIDE'
set -u

timeout -s KILL 60 "$QUARVEL" "$MAILER" &
player=$!
# The main window and, on top of it, the small progress window.
main="" progress=""
for _ in $(seq 100); do
  for id in $(xdotool search --onlyvisible --name '^Mailer$' 2>/dev/null); do
    width=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {split($2, s, "x"); print s[1]}')
    if (( width >= 600 )); then main=$id; else progress=$id; fi
  done
  [[ -n $main && -n $progress ]] && break
  sleep 0.1
done
[[ -n $main && -n $progress ]] || { echo "windows not found"; exit 0; }

# Close the main window: the question comes up; Yes (the first button, with
# the focus, pressed with the space bar) keeps the program running.
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
question=""
for _ in $(seq 50); do
  for id in $(xdotool search --onlyvisible --name '^Mailer$' 2>/dev/null); do
    [[ $id != "$main" && $id != "$progress" ]] && question=$id
  done
  [[ -n $question ]] && break
  sleep 0.1
done
[[ -n $question ]] || { echo "no question"; exit 0; }
xdotool windowactivate --sync "$question" 2>/dev/null || true
xdotool key space
sleep 1
kill -0 "$player" 2>/dev/null && echo "running after the question"

# Escape in the progress window cancels; the script then ends the run.
xdotool windowactivate --sync "$progress" 2>/dev/null || true
xdotool key Escape
status=0
wait "$player" || status=$?
echo "status $status"
INSIDE

bash "$(dirname "${BASH_SOURCE[0]}")/with_display.sh" --wm -- bash "$work/inside.sh" >"$work/report" 2>"$work/stderr" || true
expected=$'running after the question\nstatus 0'
if [[ $(cat "$work/report") != "$expected" ]]; then
  echo "xvfb_mail_cancel: expected \"$expected\", got: $(cat "$work/report")" >&2
  cat "$work/stderr" >&2
  exit 1
fi
if [[ $(tr -d '\r\n' <"$work/result.txt") != "SendMail Canceled." ]]; then
  echo "xvfb_mail_cancel: [LastError] was \"$(cat "$work/result.txt")\"" >&2
  exit 1
fi
