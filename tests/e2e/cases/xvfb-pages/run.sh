#!/usr/bin/env bash
# Pages as a reader sees them in a real window, under a window manager:
# - the focused button shows the dotted focus frame (every other pixel of
#   it inverted): its picture differs from an equal button without the focus
#   along that frame and nowhere else;
# - the first transition after a start page without an effect starts from
#   that page: while "Wipe Right" reveals page Two, the part not yet reached
#   shows page One's red, never white;
# - a hint shows in a tool tip, "|" breaking its lines (its text is as tall
#   as two lines of the one-line hint's);
# - a page larger than the screen keeps the whole window, title bar and
#   frame, on the screen; Tab to a button outside the view scrolls it into
#   view, and the mouse pointer moves along with the page.
# Run by run_case.sh in a virtual X server with a window manager (see
# display).
set -uo pipefail
work=$WORK quarvel=$QUARVEL pack=$QUARVEL_PACK
source "$SOURCE_DIR/tests/e2e/xvfb_lib.sh"

publication() { # NAME LINE...
  local name=$1
  shift
  printf '%s\r\n' "$@" >"$work/$name.pub"
  "$pack" -o "$work/$name.exe" --runtime "$quarvel" "$work/$name.pub" >/dev/null
}
# Two equal grey buttons; the first takes the focus when the page shows.
button() { # NAME Y ORDER
  printf '%s\n' "OBJECTTYPE=3" "NAME=$1" "X=20" "Y=$2" "W=120" "H=30" "TEXT=Press" \
    "FILLCOLOR=12632256" "TABORDER=$3"
}
mapfile -t first < <(button First 20 1)
mapfile -t second < <(button Second 80 2)
publication Focus "TITLE=Focus" "SCREENWIDTH=200" "SCREENHEIGHT=140" "SHOWMARQUEE=Yes" \
  "MasterPage" "NewPage=One" "${first[@]}" "${second[@]}"
# Two buttons with hints, one of them two lines long.
publication Hints "TITLE=Hints" "SCREENWIDTH=300" "SCREENHEIGHT=200" "MasterPage" "NewPage=One" \
  "OBJECTTYPE=3" "NAME=Short" "X=20" "Y=20" "W=120" "H=30" "TEXT=Short" "HINT=One line" \
  "OBJECTTYPE=3" "NAME=Long" "X=20" "Y=120" "W=120" "H=30" "TEXT=Long" "HINT=Top line|Bottom line"
# Page One (red, no effect) goes on to page Two (blue, slow wipe) after a
# moment; a hint over page Two's rectangle.
publication Wipe "TITLE=Wipe" "SCREENWIDTH=400" "SCREENHEIGHT=300" "MasterPage" \
  "NewPage=One" "PAGECOLOR=255" $'PGENTERACTION=Delay "1500"\xb6GotoPage "Two"' \
  "NewPage=Two" "PAGECOLOR=16711680" "PAGEEFFECT=Wipe Right" "EFFECTSPEED=10"

# A page larger than the 1024 x 768 screen, with a red button in its far
# corner that the Tab key reaches.
publication Large "TITLE=Large" "SCREENWIDTH=1200" "SCREENHEIGHT=900" "SHOWMARQUEE=Yes" \
  "MasterPage" "NewPage=One" \
  "OBJECTTYPE=3" "NAME=Near" "X=10" "Y=10" "W=120" "H=30" "TEXT=Near" "TABORDER=1" \
  "OBJECTTYPE=3" "NAME=Far" "X=1050" "Y=840" "W=120" "H=30" "TEXT=Far" "FILLCOLOR=255" \
  "TABORDER=2"


"$QUARVEL" --exit-after 20 "$WORK/Focus.exe" &
player=$!
if id=$(window Focus); then
  sleep 1
  shot "$id" "$WORK/focus.png"
  convert "$WORK/focus.png" -crop 120x30+20+20 +repage "$WORK/focused.png"
  convert "$WORK/focus.png" -crop 120x30+20+80 +repage "$WORK/plain.png"
  differing=$(compare -metric AE "$WORK/focused.png" "$WORK/plain.png" null: 2>&1 || true)
  echo "focus frame pixels: $differing" >&2
  # A frame around the caption, dotted: some tens of pixels, not the button.
  if ((differing >= 40 && differing <= 400)); then
    echo "focus frame: visible"
  else
    echo "focus frame: not visible"
  fi
fi
kill -TERM "$player" 2>/dev/null
wait "$player" 2>/dev/null

# The tool tip over a button: the height of its text.
tip_text_height() { # PLAYER MAIN_WINDOW X Y
  xdotool mousemove --window "$2" "$3" "$4"
  sleep 0.2
  xdotool mousemove --window "$2" $(($3 + 2)) "$4"
  local w
  for _ in $(seq 60); do
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
      [[ $w == "$2" ]] && continue
      shot "$w" "$WORK/tip.png" 2>/dev/null || continue
      read -r tw th < <(identify -format '%w %h' "$WORK/tip.png")
      content_height "$WORK/tip.png" "$((tw - 4))x$((th - 4))+2+2"
      return
    done
    sleep 0.05
  done
  echo 0
}
"$QUARVEL" --exit-after 20 "$WORK/Hints.exe" &
player=$!
if id=$(window Hints); then
  sleep 0.5
  one=$(tip_text_height "$player" "$id" 60 35)
  xdotool mousemove --window "$id" 250 180
  sleep 0.5
  two=$(tip_text_height "$player" "$id" 60 135)
  echo "hint text heights: $one, $two" >&2
  if ((one > 0 && 10 * two >= 17 * one)); then
    echo "hint with |: two lines"
  else
    echo "hint with |: one line"
  fi
fi
kill -TERM "$player" 2>/dev/null
wait "$player" 2>/dev/null

reds() { # how many pixels of the window are the far button's red
  shot "$1" "$WORK/large.png"
  convert "$WORK/large.png" -fill black +opaque '#ff0000' -fill white -opaque '#ff0000' \
    -format '%[fx:round(mean*w*h)]' info:
}
"$QUARVEL" --exit-after 20 "$WORK/Large.exe" &
player=$!
if id=$(window Large); then
  sleep 1
  read -r X Y WIDTH HEIGHT < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4}
    /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  if [[ -n ${bottom:-} ]] && ((X - left >= 0 && Y - top >= 0 &&
    X + WIDTH + right <= 1024 && Y + HEIGHT + bottom <= 768)); then
    echo "large page: frame on the screen"
  else
    echo "large page: frame off the screen ($X,$Y ${WIDTH}x$HEIGHT, frame ${left:-?} ${right:-?} ${top:-?} ${bottom:-?})"
  fi
  echo "far button before Tab: $(( $(reds "$id") > 0 ? 1 : 0 ))"
  xdotool mousemove --window "$id" 400 300
  sleep 0.2
  eval "$(xdotool getmouselocation --shell)"
  before_x=$X before_y=$Y
  xdotool windowfocus --sync "$id" key Tab
  sleep 0.5
  echo "far button after Tab: $(( $(reds "$id") > 0 ? 1 : 0 ))"
  eval "$(xdotool getmouselocation --shell)"
  echo "pointer moved by $((X - before_x)),$((Y - before_y))" >&2
  ((X < before_x && Y < before_y)) && echo "pointer along with the page: yes" ||
    echo "pointer along with the page: no"
fi
kill -TERM "$player" 2>/dev/null
wait "$player" 2>/dev/null

"$QUARVEL" --exit-after 20 "$WORK/Wipe.exe" &
player=$!
if id=$(window Wipe); then
  seen=() last=
  for _ in $(seq 150); do
    import -window "$id" -crop 1x1+395+150 +repage "$WORK/edge.png" 2>/dev/null || continue
    colour=$(pixel "$WORK/edge.png" 0 0)
    case $colour in
      255,0,0) name=red ;;
      0,0,255) name=blue ;;
      255,255,255) name=white ;;
      *) name=other ;;
    esac
    [[ $last == "$name" ]] || seen+=("$name")
    last=$name
    [[ $name == blue ]] && break
    sleep 0.02
  done
  echo "right edge during the change: ${seen[*]}"
fi
kill -TERM "$player" 2>/dev/null
wait "$player" 2>/dev/null
true
