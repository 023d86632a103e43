#!/usr/bin/env bash
# The demo's animation page in a virtual X server: the flic shows on the
# real window (its sky in the rectangle's corner) and moves (two pictures of
# the rectangle taken apart differ); a real click on "Stop the animation"
# stops it, and the rectangle shows the page again.
#
#   xvfb_animation.sh QUARVEL TOUR WORK_DIR
set -euo pipefail
quarvel=$1 tour=$2 work=$3

rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export TMPDIR="$work" XDG_DATA_HOME="$work/data" QUARVEL="$quarvel" TOUR="$tour" WORK="$work"

# The flic: 160 x 100 stretched to 320 x 200 at (200, 170) of the 720 x 540
# page; its top-left pixel is the sky's first colour.
cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
"$QUARVEL" --exit-after 30 "$TOUR" /KAnimation &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name '^Quarvel Tour$' | head -1)
sleep 1.5
region() { import -window "$id" -crop 320x200+200+170 +repage "$1"; }
pixel() { convert "$1" -format '%[fx:round(255*p{1,1}.r)],%[fx:round(255*p{1,1}.g)],%[fx:round(255*p{1,1}.b)]' info:; }
region "$WORK/first.png"
sleep 0.4
region "$WORK/second.png"
echo "corner: $(pixel "$WORK/first.png")"
if [[ $(convert "$WORK/first.png" -format '%#' info:) != $(convert "$WORK/second.png" -format '%#' info:) ]]; then
  echo "moving: yes"
else
  echo "moving: no"
fi
xdotool mousemove --window "$id" 140 437 click 1
sleep 0.5
region "$WORK/stopped.png"
echo "after the stop: $(pixel "$WORK/stopped.png")"
kill -TERM "$player" 2>/dev/null || true
wait "$player" || true
INSIDE

bash "$(dirname "${BASH_SOURCE[0]}")/with_display.sh" -- bash "$work/inside.sh" >"$work/report" 2>"$work/stderr" || true
expected=$(printf 'corner: 60,120,230\nmoving: yes\nafter the stop: 255,255,255\n')
if [[ $(cat "$work/report") != "$expected" ]]; then
  printf 'xvfb_animation: expected\n%s\ngot\n' "$expected" >&2
  cat "$work/report" "$work/stderr" >&2
  exit 1
fi
