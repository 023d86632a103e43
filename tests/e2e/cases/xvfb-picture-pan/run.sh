#!/usr/bin/env bash
# A picture and an animation on a real window, used as a user would: the GIF
# moves (two pictures of it taken apart differ); dragging the picture with
# the mouse pans it by the drag (the pixel at the window's corner is then the
# source pixel the drag brought there); a real click on a button running
# GIFStop stops the animation (two pictures taken apart are the same).
# Run by run_case.sh in a virtual X server (see display).
set -euo pipefail
quarvel=$QUARVEL pack=$QUARVEL_PACK work=$WORK

# A 400 x 300 source whose pixel (x, y) is (x mod 256, y mod 256, (x + y) mod 256).
/usr/bin/python3 - "$work/big.bmp" <<'PY'
import struct, sys
w, h = 400, 300
row = (w * 3 + 3) & ~3
pixels = bytearray()
for y in range(h - 1, -1, -1):
    line = bytearray()
    for x in range(w):
        line += bytes(((x + y) % 256, y % 256, x % 256))
    pixels += line + bytes(row - len(line))
header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], 'wb').write(header + info + pixels)
PY
{
  printf 'TITLE=Pan Me\r\nSCREENWIDTH=300\r\nSCREENHEIGHT=200\r\nMasterPage\r\nNewPage=One\r\n'
  printf 'OBJECTTYPE=4\r\nNAME=p\r\nX=0\r\nY=0\r\nW=200\r\nH=120\r\nLINEWIDTH=0\r\n'
  printf 'FILENAME=big.bmp\r\nSCROLLBAR=Yes\r\nPICTMOUSEPAN=Yes\r\n'
  printf 'OBJECTTYPE=19\r\nNAME=a\r\nX=220\r\nY=10\r\nW=64\r\nH=64\r\nLINEWIDTH=0\r\n'
  printf 'FILENAME=spinner.gif\r\n'
  printf 'OBJECTTYPE=3\r\nNAME=Stop\r\nX=210\r\nY=150\r\nW=80\r\nH=30\r\nTEXT=Stop\r\n'
  printf 'OBJACTION=GIFStop "a"\r\n'
} >"$work/RUNTIME.PUB"
"$pack" -o "$work/pan.exe" --runtime "$quarvel" "$work/RUNTIME.PUB" "$work/big.bmp=big.bmp" \
  "$SOURCE_DIR/examples/tour/spinner.gif=spinner.gif"

"$quarvel" --exit-after 30 "$work/pan.exe" &
player=$!
id=$(timeout 15 xdotool search --sync --onlyvisible --name '^Pan Me$' | head -1) || true
if [[ -z $id ]]; then
  echo "xvfb-picture-pan: the player's window never showed" >&2
  exit 1
fi
sleep 1 # the page area appears shortly after the first paint
spinner() { import -window "$id" -crop 64x64+220+10 +repage "$work/$1.png"; }
same() { [[ $(convert "$work/$1.png" -format '%#' info:) == $(convert "$work/$2.png" -format '%#' info:) ]]; }
pixel() {
  import -window "$id" -crop 1x1+"$1"+"$2" +repage "$work/pixel.png"
  convert "$work/pixel.png" -format '%[fx:round(255*r)],%[fx:round(255*g)],%[fx:round(255*b)]' info:
}

spinner first
sleep 0.35
spinner second
if same first second; then echo "moving: no"; else echo "moving: yes"; fi

echo "corner before: $(pixel 10 10)"
xdotool mousemove --window "$id" 150 60 mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove --window "$id" $((150 - step * 10)) $((60 - step * 4))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.3
echo "corner after: $(pixel 10 10)"

xdotool mousemove --window "$id" 250 165 click 1
sleep 0.5
spinner third
sleep 0.35
spinner fourth
if same third fourth; then echo "stopped: yes"; else echo "stopped: no"; fi

kill -TERM "$player" 2>/dev/null || true
wait "$player" || true
