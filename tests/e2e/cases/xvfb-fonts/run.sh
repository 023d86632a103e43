#!/usr/bin/env bash
# Captions in the Windows UI fonts, in a real window: a push button's
# caption in "MS Sans Serif" 8 is drawn in its stand-in, Liberation Sans at
# 11 pixels (8 points at 96 ppi), smoothed: the drawn text is as wide as
# that font's own rendering of it, within a few pixels, and its edges have
# shades between ink and face.
# Run by run_case.sh in a virtual X server with a window manager (see
# display).
set -uo pipefail
work=$WORK
source "$SOURCE_DIR/tests/e2e/xvfb_lib.sh"

caption="Quarvel shows every caption in its own font"
printf '%s\r\n' "TITLE=Fonts" "SCREENWIDTH=400" "SCREENHEIGHT=120" "MasterPage" "NewPage=One" \
  "OBJECTTYPE=3" "NAME=Caption" "X=20" "Y=20" "W=360" "H=40" "TEXT=$caption" \
  "FONT=MS Sans Serif" "FONTSIZE=8" "FILLCOLOR=16777215" "TEXTCOLOR=0" >"$work/fonts.pub"
"$QUARVEL_PACK" -o "$work/fonts.exe" --runtime "$QUARVEL" "$work/fonts.pub" >/dev/null

"$QUARVEL" --exit-after 20 "$work/fonts.exe" &
player=$!
if id=$(window Fonts); then
  sleep 1
  shot "$id" "$work/window.png"
  # Inside the button's bevel: only the caption differs from the white face.
  convert "$work/window.png" -crop 340x24+30+28 +repage -fuzz 10% -trim +repage "$work/text.png"
  drawn=$(identify -format '%w' "$work/text.png")
  expected=$(convert -font Liberation-Sans -pointsize 11 -density 72 label:"$caption" -trim \
    -format '%w' info:)
  echo "caption width $drawn, Liberation Sans 11 px: $expected" >&2
  difference=$((drawn > expected ? drawn - expected : expected - drawn))
  ((difference <= 3)) && echo "caption width: as the stand-in font's" ||
    echo "caption width: off by $difference"
  shades=$(convert "$work/text.png" -format '%k' info:)
  echo "shades in the caption: $shades" >&2
  ((shades >= 4)) && echo "caption smoothed: yes" || echo "caption smoothed: no"
fi
kill -TERM "$player" 2>/dev/null
wait "$player" 2>/dev/null
true
