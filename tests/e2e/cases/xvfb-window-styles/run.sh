#!/usr/bin/env bash
# Window styles as a user sees them: publications played in a virtual X
# server with a window manager (openbox), checked through what the window
# manager reports — frame extents, allowed actions, the stacking state, the
# window's shape — and by moving and dragging the windows; the print-screen
# key held while a NoPrintScrn publication runs and free again after it.
# Run by run_case.sh in a virtual X server with a window manager (see
# display); QUARVEL_GRAB_PROBE is x11_grab_probe, which tells whether a key is
# held.
set -euo pipefail
quarvel=$QUARVEL pack=$QUARVEL_PACK work=$WORK
export PROBE=$QUARVEL_GRAB_PROBE

# A 60 x 40 shape picture: white (its bottom-left colour) around a red
# 40 x 30 block at (10, 5).
perl -e '
  my ($w, $h) = (60, 40);
  my $row = $w * 3;                      # 180 bytes, already a multiple of 4
  my $pixels = "";
  for my $y (reverse 0 .. $h - 1) {      # bottom-up rows
    for my $x (0 .. $w - 1) {
      my $red = $x >= 10 && $x < 50 && $y >= 5 && $y < 35;
      $pixels .= $red ? "\x00\x00\xff" : "\xff\xff\xff";   # blue, green, red
    }
  }
  print "BM", pack("V", 54 + length $pixels), pack("V", 0), pack("V", 54);
  print pack("V", 40), pack("V", $w), pack("V", $h), pack("v", 1), pack("v", 24);
  print pack("V", 0), pack("V", length $pixels), pack("V", 2835) x 2, pack("V", 0) x 2;
  print $pixels;' >"$work/shape.bmp"

publication() { # NAME KEY=VALUE...
  local name=$1
  shift
  printf '%s\r\n' "TITLE=$name" "SCREENWIDTH=300" "SCREENHEIGHT=200" "$@" "MasterPage" \
    "NewPage=One" >"$work/$name.pub"
  "$pack" -o "$work/$name.exe" --runtime "$quarvel" "$work/$name.pub" "$work/shape.bmp" >/dev/null
}
publication Framed
publication NoFrameBits WINDOWPROPS=0
publication DragByPage WINDOWPROPS=12
publication Maximisable WINDOWPROPS=63
publication FullScreen WINDOWSTYLE=1
publication WorkArea WINDOWSTYLE=3
publication Shaped WINDOWSTYLE=2 SHAPEFILE=shape.bmp
publication ShapeMissing WINDOWSTYLE=2 SHAPEFILE=absent.bmp
publication OnTop WINDOWORDER=1
publication AtBottom WINDOWORDER=2
publication NoScreenshots NOPRINTSCRN=Yes
# Page keys walk the pages, Esc is refused, Ctrl+Q is the Quit button's hot key.
printf '%s\r\n' "TITLE=Keys" "SCREENWIDTH=300" "SCREENHEIGHT=200" "ALLOWESC=No" "MasterPage" \
  "NewPage=One" 'PGENTERACTION=SetVar "[Seen]" "[Seen]>One"' \
  "OBJECTTYPE=3" "NAME=Quit" "X=10" "Y=10" "W=80" "H=24" "TEXT=Quit" "KEY=16465" \
  $'OBJACTION=SaveVariables "[PubDir]keys.txt"\xb6Exit "" ""' \
  "NewPage=Two" 'PGENTERACTION=SetVar "[Seen]" "[Seen]>Two"' \
  "NewPage=Three" 'PGENTERACTION=SetVar "[Seen]" "[Seen]>Three"' >"$work/Keys.pub"
"$pack" -o "$work/Keys.exe" --runtime "$quarvel" "$work/Keys.pub" >/dev/null

set +e
fail() {
  echo "xvfb-window-styles: $*" >&2
  exit 1
}
start() { # NAME: plays it, sets $id and $player
  "$quarvel" --exit-after 20 "$work/$1.exe" 2>"$work/$1.stderr" &
  player=$!
  id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | head -1)
  [[ -n $id ]] || fail "no window \"$1\" showed: $(cat "$work/$1.stderr")"
  # The frame is settled once the window manager has written its extents.
  for _ in $(seq 200); do
    xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
    sleep 0.05
  done
  xprop -id "$id" _NET_FRAME_EXTENTS | grep -q '=' \
    || fail "the window manager wrote no _NET_FRAME_EXTENTS for \"$1\""
  sleep 0.3
}
stop() {
  kill -TERM "$player" 2>/dev/null
  wait "$player" 2>/dev/null
}
client() { # x,y width x height of the client area
  xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {printf "%s,%s %sx%s", x, y, w, h}'
}
frame() { # title bar and border as the window manager drew them
  local extents
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //; s/,//gp')
  read -r left right top bottom <<<"$extents"
  [[ $left$right$top$bottom =~ ^[0-9]+$ ]] || fail "unreadable _NET_FRAME_EXTENTS: $extents"
  local title=no border=no
  ((top > bottom)) && title=yes
  ((left > 0)) && border=yes
  printf 'title %s, border %s' "$title" "$border"
}
actions() { # what the window manager lets the user do
  local list
  list=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
  local out=()
  for action in MOVE RESIZE; do
    grep -q "_NET_WM_ACTION_$action" <<<"$list" && out+=("${action,,}")
  done
  echo "${out[*]}"
}
boxes() { # the minimise and maximise boxes the window asks the window manager for
  local decorations
  decorations=$(xprop -id "$id" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | cut -d, -f3 | tr -d ' ')
  [[ $decorations =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] || fail "the window has no readable _MOTIF_WM_HINTS"
  local out=()
  ((decorations & 0x20)) && out+=(minimise)
  ((decorations & 0x40)) && out+=(maximise)
  echo "boxes: ${out[*]:-none}"
}
state() { xprop -id "$id" _NET_WM_STATE | sed 's/.*= *//; s/_NET_WM_STATE_//g'; }

{
for name in Framed NoFrameBits DragByPage Maximisable; do
  start "$name"
  echo "$name: $(frame); $(actions); $(boxes); $(client)"
  stop
done

# A window without the movable bit is put back where it was shown.
start NoFrameBits
before=$(client)
xdotool windowmove "$id" 10 10
sleep 0.5
echo "NoFrameBits moved: $([[ $(client) == "$before" ]] && echo back || echo "moved to $(client)")"
stop

# Without a title bar but movable: dragged by the page. The window manager
# takes over at the first motion, so the window follows the pointer from
# there (10, 10 after the press).
start DragByPage
read -r x y < <(client | sed 's/ .*//; s/,/ /')
xdotool mousemove $((x + 50)) $((y + 50)) mousedown 1
sleep 0.2
xdotool mousemove $((x + 60)) $((y + 60))
sleep 0.2
xdotool mousemove $((x + 150)) $((y + 110))
sleep 0.2
xdotool mouseup 1
sleep 0.5
read -r nx ny < <(client | sed 's/ .*//; s/,/ /')
echo "DragByPage dragged by $((nx - x)),$((ny - y))"
stop

for name in FullScreen WorkArea; do
  start "$name"
  echo "$name: $(frame); $(client)"
  stop
done

start Shaped
echo "Shaped: $(frame); $(client); shape $(xwininfo -shape -id "$id" | sed -n 's/^ *Window shape extents: *//p')"
stop
start ShapeMissing
echo "ShapeMissing: $(client); $(xwininfo -shape -id "$id" | grep -c 'No window shape defined') rectangular"
stop

for name in OnTop AtBottom; do
  start "$name"
  echo "$name: $(state)"
  stop
done

# The window manager holds plain Print itself: probe the combinations it
# leaves free (Ctrl+Print, Shift+Alt+Print, Ctrl+Alt+Shift+Win+Print).
probe_all() { # prints "held" or "free" for each combination
  local out=()
  for mask in 0x4 0x9 0x4D; do
    "$PROBE" Print "$mask"
    case $? in 0) out+=(free) ;; 1) out+=(held) ;; *) out+=(error) ;; esac
  done
  echo "${out[*]}"
}
echo "Print before the run: $(probe_all)"
start NoScreenshots
# The keys are taken on the first paint, just after the window shows.
for _ in $(seq 60); do
  [[ $(probe_all) == "held held held" ]] && break
  sleep 0.05
done
echo "Print while running: $(probe_all)"
stop
echo "Print after the run: $(probe_all)"

start Keys
xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
for key in Escape Next End Prior Home ctrl+q; do
  xdotool key "$key"
  sleep 0.3
done
status=0
wait "$player" || status=$?
echo "Keys: status $status, $(grep -a -o 'Seen=[^[:cntrl:]]*' "$work/keys.txt" 2>/dev/null)"
} >"$work/report"

# Centred in the 1024 x 768 work area: (1024 - 300) / 2, (768 - 200) / 2.
expected='Framed: title yes, border yes; move resize; boxes: minimise; 362,284 300x200
NoFrameBits: title no, border yes; ; boxes: none; 362,284 300x200
DragByPage: title no, border yes; move; boxes: none; 362,284 300x200
Maximisable: title yes, border yes; move resize; boxes: minimise maximise; 362,284 300x200
NoFrameBits moved: back
DragByPage dragged by 90,50
FullScreen: title no, border no; 0,0 1024x768
WorkArea: title no, border no; 0,0 1024x768
Shaped: title no, border no; 362,284 60x40; shape 40x30+10+5
ShapeMissing: 362,284 300x200; 1 rectangular
OnTop: ABOVE
AtBottom: BELOW
Print before the run: free free free
Print while running: held held held
Print after the run: free free free
Keys: status 0, Seen=>One>Two>Three>Two>One'
if [[ $(cat "$work/report") != "$expected" ]]; then
  echo "xvfb-window-styles: expected" >&2
  echo "$expected" >&2
  echo "got" >&2
  cat "$work/report" >&2
  diff <(echo "$expected") "$work/report" >&2 || true
  exit 1
fi
