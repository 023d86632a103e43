#!/usr/bin/env bash
# A registry value a script cannot read (raw bytes) is shown in the message
# dialog under the application's title, not the error title of [LastError].
set -euo pipefail
mkdir -p "$XDG_DATA_HOME/quarvel/registry"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Case]\r\n"Raw"=hex:01,ff\r\n' \
  >"$XDG_DATA_HOME/quarvel/registry/user.reg"
printf 'TITLE=Registry Case\r\nSCREENWIDTH=200\r\nSCREENHEIGHT=100\r\nL_OK=OK\r\nL_ERRORTITLE=Error\r\nSTARTUPACTION=RegistryRead "HKEY_CURRENT_USER" "Software\\Case\\Raw" "[v]"\266Exit "" ""\r\nMasterPage\r\nNewPage=One\r\n' \
  >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/registry.exe" --runtime "$QUARVEL" "$WORK/RUNTIME.PUB"
"$QUARVEL" --headless "$WORK/registry.exe"
