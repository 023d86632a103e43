# Helpers of the real-window cases (sourced by their run.sh, inside the
# display with_display.sh gives them).
#
# window TITLE          the id of the visible window so named, or a clear failure
# shot ID FILE          a picture of the window's client area
# content_height FILE CROP   height of what differs from the background in the
#                       region CROP (WxH+X+Y) of FILE; 0 when nothing does
# pixel FILE X Y        "r,g,b" of one pixel, 0 to 255
# frame_parts ID        what a dialog's frame offers: the minimise and
#                       maximise boxes it asks the window manager for, and
#                       whether the window manager lets the user resize or
#                       maximise it
# fail TEXT             ends the case with TEXT on standard error
# until_true COND WHAT  waits up to 20 s for COND (evaluated), else fails
# map_state ID          the window's map state as xwininfo reports it

window() {
  local id
  id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
  if [[ -z $id ]]; then
    echo "no window \"$1\" showed" >&2
    return 1
  fi
  echo "$id"
}

shot() { import -window "$1" "$2"; }

content_height() {
  local box
  box=$(convert "$1" -crop "$2" +repage -fuzz 20% -trim -format '%h %@' info: 2>/dev/null)
  # A region with nothing in it trims to one pixel at offset -1.
  [[ $box == *'-1-1' || -z $box ]] && { echo 0; return; }
  echo "${box%% *}"
}

pixel() {
  convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:
}

frame_parts() {
  local decorations actions out=()
  decorations=$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //' | cut -d, -f3)
  ((decorations & 0x20)) && out+=(minimise)
  ((decorations & 0x40)) && out+=(maximise)
  actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
  local sizes=no
  grep -q -e _NET_WM_ACTION_RESIZE -e _NET_WM_ACTION_MAXIMIZE <<<"$actions" && sizes=yes
  echo "boxes: ${out[*]:-none}; resizable: $sizes"
}

fail() {
  echo "$(basename "${CASE_DIR:-case}"): $*" >&2
  exit 1
}

until_true() {
  for _ in $(seq 200); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  fail "$2 never came"
}

map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Map State: //p'; }
