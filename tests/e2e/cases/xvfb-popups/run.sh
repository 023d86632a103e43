#!/usr/bin/env bash
# Popups on a real screen: a click on the page's button opens a sticky note,
# a balloon at the pointer, a picture popup and an image window. Screenshots
# show each where it belongs, and a click or a key dismisses each popup; the
# click that dismisses the note never reaches the button under it.
# Run by run_case.sh in a virtual X server with a window manager (see display).
set -euo pipefail
quarvel=$QUARVEL pack=$QUARVEL_PACK work=$WORK
name=xvfb-popups
fail() {
  echo "$name: $*" >&2
  exit 1
}

python3 - "$work/red.bmp" <<'PY'
import struct, sys
w = h = 40
row = bytes([0, 0, 255] * w)
data = row * h
header = b'BM' + struct.pack('<IHHI', 54 + len(data), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open(sys.argv[1], 'wb').write(header + info + data)
PY

pilcrow=$'\xb6'
{
  printf 'TITLE=Popup Screen\r\nSCREENWIDTH=400\r\nSCREENHEIGHT=300\r\n'
  printf 'MasterPage\r\nNewPage=One\r\n'
  printf 'OBJECTTYPE=3\r\nNAME=Go\r\nX=10\r\nY=250\r\nW=80\r\nH=30\r\nTEXT=Go\r\n'
  printf 'OBJACTION=StickyNote "20" "20" "A sticky note||on the page" "0"%s' "$pilcrow"
  printf 'SetVar "[Note]" "gone"%sBalloon "A balloon|at the pointer"%s' "$pilcrow" "$pilcrow"
  printf 'SetVar "[Balloon]" "gone"%sPopUpImage "150" "20" "red.bmp" "0" "" "0"%s' "$pilcrow" "$pilcrow"
  printf 'SetVar "[Picture]" "gone"%sImageWindow "Picture window" "20" "100" "red.bmp"%s' "$pilcrow" "$pilcrow"
  printf 'TextWindow "Text window" "200" "100" "150" "80" "note.txt" ""%s' "$pilcrow"
  printf 'CustomWindow "Custom window" "-1" "-1" "Trap" ""%s' "$pilcrow"
  printf 'Delay "4000"%sCloseWindow ""%sCloseCustomWindow ""%sDelay "500"%s' \
    "$pilcrow" "$pilcrow" "$pilcrow" "$pilcrow"
  printf 'SaveVariables "[PubDir]results.txt"%sDelay "2000"%sExit "" ""\r\n' "$pilcrow" "$pilcrow"
  # Under the note: a click that dismisses the note must not press it.
  printf 'OBJECTTYPE=3\r\nNAME=Trap\r\nX=20\r\nY=20\r\nW=60\r\nH=20\r\nTEXT=Trap\r\n'
  printf 'OBJACTION=SetVar "[Trapped]" "yes"\r\n'
} >"$work/RUNTIME.PUB"
printf 'A text window\r\nshowing a file.\r\n' >"$work/note.txt"
"$pack" -o "$work/popups.exe" --runtime "$quarvel" "$work/RUNTIME.PUB" "$work/red.bmp" "$work/note.txt"

"$quarvel" --exit-after 40 "$work/popups.exe" &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name '^Popup Screen$' | head -1) || true
[[ -n $id ]] || fail "the player's window never showed"
sleep 1
# Where a window's client area lies on the screen (xwininfo: xdotool's
# answer counts the frame twice under a reparenting window manager).
client() {
  local info
  info=$(xwininfo -id "$1")
  X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  WIDTH=$(awk '/Width:/ {print $2}' <<<"$info")
  HEIGHT=$(awk '/Height:/ {print $2}' <<<"$info")
}
client "$id" # the page's top-left on the screen
px=$X py=$Y

shot() { import -window root "$work/$1.png"; }
pixel() { convert "$work/$1.png" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
crop() { convert "$work/$1.png" -crop "$2" +repage -format '%#' info:; }

# Each check takes screenshots until what it looks for shows (or 8 s pass).
wait_for() {
  local what=$1
  shift
  for _ in $(seq 40); do
    "$@" && return 0
    sleep 0.2
  done
  fail "$what"
}
note_shown() { shot note && [[ $(pixel note $((px + 40)) $((py + 35))) != "$(pixel before $((px + 40)) $((py + 35)))" ]]; }
balloon_shown() {
  shot balloon &&
    [[ $(crop balloon 60x40+$((px + 170))+$((py + 150))) != "$(crop before 60x40+$((px + 170))+$((py + 150)))" ]] &&
    [[ $(pixel balloon $((px + 40)) $((py + 35))) == "$(pixel before $((px + 40)) $((py + 35)))" ]]
}
picture_shown() { shot picture && [[ $(pixel picture $((px + 170)) $((py + 40))) == FF0000 ]]; }
picture_gone() { shot gone && [[ $(pixel gone $((px + 170)) $((py + 40))) != FF0000 ]]; }

shot before
xdotool mousemove $((px + 50)) $((py + 265))
sleep 0.3
xdotool click 1
wait_for "no sticky note at 20,20 of the page" note_shown
# Dismissed by a click on the button under it; then the balloon opens at the pointer.
xdotool mousemove $((px + 200)) $((py + 200)) click 1
wait_for "no balloon above the pointer once the note was clicked away" balloon_shown
[[ $(crop balloon 60x30+$((px + 170))+$((py + 205))) == "$(crop before 60x30+$((px + 170))+$((py + 205)))" ]] ||
  fail "the balloon reaches below the pointer"
xdotool key space
wait_for "no red picture popup at 150,20 of the page after a key closed the balloon" picture_shown
xdotool mousemove $((px + 300)) $((py + 150)) click 1
wait_for "the picture popup stayed after the click" picture_gone
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Picture window$' | head -1) || true
[[ -n $window ]] || fail "the image window never showed"
client "$window"
[[ $WIDTH == 40 && $HEIGHT == 40 ]] || fail "the image window's client is ${WIDTH}x$HEIGHT, not the picture's 40x40"
window_shows() { shot window && [[ $(pixel window $((X + 20)) $((Y + 20))) == FF0000 ]]; }
wait_for "the image window does not show the picture" window_shows
# The text window's frame at 200,100 of the page (its client just inside,
# below the title bar), with the client size asked for.
text=$(timeout 10 xdotool search --sync --onlyvisible --name '^Text window$' | head -1) || true
[[ -n $text ]] || fail "the text window never showed"
client "$text"
((X >= px + 200 && X <= px + 205 && Y >= py + 100 && Y <= py + 130)) ||
  fail "the text window's client is at $X,$Y, not just inside a frame at $((px + 200)),$((py + 100))"
[[ $WIDTH == 150 && $HEIGHT == 80 ]] || fail "the text window's client is ${WIDTH}x$HEIGHT, not 150x80"
# The custom window: the Trap button off its page, centred on the screen.
custom=$(timeout 10 xdotool search --sync --onlyvisible --name '^Custom window$' | head -1) || true
[[ -n $custom ]] || fail "the custom window never showed"
client "$custom"
[[ $WIDTH == 60 && $HEIGHT == 20 ]] || fail "the custom window's client is ${WIDTH}x$HEIGHT, not the button's 60x20"
screen_width=$(xwininfo -root | awk '/Width:/ {print $2}')
((X > screen_width / 2 - 60 && X < screen_width / 2)) || fail "the custom window is not centred (left $X)"
trap_gone() { shot borrowed && [[ $(crop borrowed 60x20+$((px + 20))+$((py + 20))) != "$(crop before 60x20+$((px + 20))+$((py + 20)))" ]]; }
wait_for "the button stayed on its page" trap_gone
# After the windows close, the button is back at its place.
results_saved() { [[ -f $work/results.txt ]]; }
wait_for "the windows never closed" results_saved
trap_back() { shot back && [[ $(crop back 60x20+$((px + 20))+$((py + 20))) == "$(crop before 60x20+$((px + 20))+$((py + 20)))" ]]; }
wait_for "the button did not come back to its page" trap_back

status=0
wait "$player" || status=$?
[[ $status == 0 ]] || fail "the run did not end by itself: status $status"
printf 'Note=gone\r\nBalloon=gone\r\nPicture=gone\r\n' >"$work/expected.txt"
if ! cmp -s "$work/expected.txt" "$work/results.txt"; then
  echo "$name: saved variables differ; got:" >&2
  cat "$work/results.txt" >&2 2>/dev/null || echo "(no file)" >&2
  exit 1
fi
