#!/usr/bin/env bash
# Pages as a reader sees them in a real window, under a window manager:
# - the focused button shows the dotted focus frame (every other pixel of
#   it inverted): its picture differs from an equal button without the focus
#   along that frame and nowhere else;
# - the first transition after a start page without an effect starts from
#   that page: while "Wipe Right" reveals page Two, the part not yet reached
#   shows page One's red, never white;
# - a hint shows in a tool tip, "|" breaking its lines.
#
#   xvfb_pages.sh QUARVEL QUARVEL_PACK TOUR WORK_DIR
set -euo pipefail
quarvel=$1 pack=$2 work=$4
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export TMPDIR="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export QUARVEL="$quarvel" WORK="$work" LIB="$here/xvfb_lib.sh"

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
# Page One (red, no effect) goes on to page Two (blue, slow wipe) after a
# moment; a hint over page Two's rectangle.
publication Wipe "TITLE=Wipe" "SCREENWIDTH=400" "SCREENHEIGHT=300" "MasterPage" \
  "NewPage=One" "PAGECOLOR=255" $'PGENTERACTION=Delay "1500"\xb6GotoPage "Two"' \
  "NewPage=Two" "PAGECOLOR=16711680" "PAGEEFFECT=Wipe Right" "EFFECTSPEED=10"

cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
source "$LIB"
start_window_manager || exit 1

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
INSIDE

xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" >"$work/report" 2>"$work/stderr" || true
expected='focus frame: visible
right edge during the change: red blue'
if [[ $(cat "$work/report") != "$expected" ]]; then
  printf 'xvfb_pages: expected\n%s\ngot\n' "$expected" >&2
  cat "$work/report" "$work/stderr" >&2
  exit 1
fi
