#!/usr/bin/env bash
# HelpTopic and F1 open the publication's help file (extracted from the
# archive) with the desktop's opener: a recording xdg-open first on PATH
# notes each file it is given. Without any opener, HelpTopic reports that
# no application is associated with the file.
set -euo pipefail
source "$SOURCE_DIR/tests/e2e/xvfb_lib.sh"
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<'OPENER'
#!/bin/sh
printf '%s|%s\n' "$1" "$(head -c 10 "$1")" >>"$WORK/opened"
OPENER
chmod +x "$WORK/bin/xdg-open"
printf 'help pages' >"$WORK/guide.chm"
printf 'TITLE=Help Case\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=200\r\nHELPFILE=guide.chm\r\nL_OK=OK\r\nL_ERRORTITLE=Error\r\nSTARTUPACTION=HelpTopic "intro"\r\nMasterPage\r\nNewPage=One\r\n' \
  >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/help.exe" --runtime "$QUARVEL" "$WORK/RUNTIME.PUB" "$WORK/guide.chm=guide.chm"
rm "$WORK/guide.chm"

opened_lines() { [[ -f $WORK/opened ]] && wc -l <"$WORK/opened" || echo 0; }
wait_for_lines() { # COUNT WHAT
  for _ in $(seq 100); do
    (($(opened_lines) >= $1)) && return 0
    sleep 0.1
  done
  echo "the opener was never called for $2" >&2
  exit 1
}

export WORK
PATH="$WORK/bin:$PATH" timeout -s KILL 30 "$QUARVEL" "$WORK/help.exe" &
player=$!
id=$(window "Help Case")
wait_for_lines 1 HelpTopic
xdotool windowfocus --sync "$id"
xdotool key F1
wait_for_lines 2 F1
xdotool key Escape
wait "$player"
while IFS='|' read -r file content; do
  [[ $file == /* && $(basename "$file") == guide.chm && $content == "help pages" ]] ||
    { echo "the opener got \"$file\" holding \"$content\"" >&2; exit 1; }
done <"$WORK/opened"

status=0
PATH=/nonexistent "$QUARVEL" --headless --exit-after 3 "$WORK/help.exe" || status=$?
[[ $status == 3 ]] || { echo "the run without an opener ended with $status" >&2; exit 1; }
