#!/usr/bin/env bash
# Writing [PubWidth] and [PubHeight] sizes the window as its style says: a
# normal window's client area becomes the page size, a full-screen window
# stays as large as the screen with the page area resized inside it.
set -euo pipefail
play() { # STYLE: prints "page WxH client WxH screen WxH" after the writes
  printf 'TITLE=Area\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=200\r\nWINDOWSTYLE=%s\r\nSTARTUPACTION=SetVar "[PubWidth]" "240"\266SetVar "[PubHeight]" "150"\266SetVar "[Got]" "page [PubWidth]x[PubHeight] client [ClientWidth]x[ClientHeight] screen [ScreenWidth]x[ScreenHeight]"\266SaveVariables "[PubDir]area.txt"\266Exit "" ""\r\nMasterPage\r\nNewPage=One\r\n' \
    "$1" >"$WORK/RUNTIME.PUB"
  "$QUARVEL_PACK" -o "$WORK/area.exe" --runtime "$QUARVEL" "$WORK/RUNTIME.PUB"
  "$QUARVEL" --headless "$WORK/area.exe" >/dev/null
  sed -n 's/^Got=//p' "$WORK/area.txt" | tr -d '\r'
}
normal=$(play 0)
[[ $normal == "page 240x150 client 240x150 "* ]] || { echo "normal window: $normal" >&2; exit 1; }
full=$(play 1)
screen=${full##* screen }
[[ $full == "page 240x150 client ${screen} screen ${screen}" ]] ||
  { echo "full-screen window: $full" >&2; exit 1; }
echo "the window took the page size as its style says"
