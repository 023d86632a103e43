#!/usr/bin/env bash
# The splash screen in a real window, under a window manager: it shows
# centred on the screen and on top (its picture is what the screen's centre
# shows) for about its 1500 ms while the main window is not yet shown, and
# the main window follows it. The demo publication shows a splash too.
# Run by run_case.sh in a virtual X server with a window manager (see
# display).
set -uo pipefail
work=$WORK quarvel=$QUARVEL pack=$QUARVEL_PACK
source "$SOURCE_DIR/tests/e2e/xvfb_lib.sh"

# A red 200 x 100 splash over a page the size of the screen's centre.
convert -size 200x100 xc:'#ff0000' BMP3:"$work/splash.bmp"
printf '%s\r\n' "TITLE=Splashed" "SCREENWIDTH=400" "SCREENHEIGHT=300" "BKNDCOLOR=16711680" \
  "MasterPage" "NewPage=One" >"$work/splashed.pub"
"$pack" -o "$work/splashed.exe" --runtime "$quarvel" --splash splash.bmp "$work/splashed.pub" \
  "$work/splash.bmp=splash.bmp" >/dev/null

now() { date +%s%N; }
centre() { # the colour at the screen's centre
  import -window root -crop 1x1+512+384 +repage "$WORK/centre.png" 2>/dev/null && pixel "$WORK/centre.png" 0 0
}
visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

splash_up() { # whether a window of the player shows the 206 x 122 splash
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 206x122' && return 0
  done
  return 1
}

"$QUARVEL" --exit-after 20 "$WORK/splashed.exe" &
player=$!
seen= hidden_window=yes on_top=no
for _ in $(seq 500); do
  if splash_up "$player"; then
    if [[ -z $seen ]]; then
      seen=$(now)
      [[ $(centre) == 255,0,0 ]] && on_top=yes
    fi
    # Seen only while the splash is still up after the look.
    visible Splashed && splash_up "$player" && hidden_window=no
  elif [[ -n $seen ]]; then
    break
  fi
  sleep 0.02
done
gone=$(now)
if [[ -n $seen ]]; then
  echo "splash on top at the centre: $on_top"
  echo "main window hidden meanwhile: $hidden_window"
  shown_ms=$(((gone - seen) / 1000000))
  echo "splash shown for ${shown_ms} ms" >&2
  ((shown_ms >= 1200)) && echo "shown for its time: yes" || echo "shown for its time: no"
else
  echo "splash on top at the centre: no"
fi
window Splashed >/dev/null && echo "main window after the splash: yes"
kill -TERM "$player" 2>/dev/null
wait "$player" 2>/dev/null

# The demo's splash: its picture stands centred on the screen.
"$QUARVEL" --exit-after 20 "$TOUR" &
player=$!
found=no
for _ in $(seq 200); do
  # 8 pixels into the picture of the 326 x 182 splash at (349, 293): deep blue.
  import -window root -crop 1x1+360+304 +repage "$WORK/tour.png" 2>/dev/null
  IFS=, read -r r g b < <(pixel "$WORK/tour.png" 0 0)
  if ((b > 100 && r < 60)); then found=yes; break; fi
  sleep 0.02
done
echo "tour splash: $found"
kill -TERM "$player" 2>/dev/null
wait "$player" 2>/dev/null
true
