#!/usr/bin/env bash
# The system facts a title reads before it runs: the Windows version (and
# --windows-version), the drive letter of a disc the publication is played
# from (a mount table naming the work folder as an iso9660 mount), the
# volume serial number, the locale's language in Windows' naming and the
# account's name when $USER is not set.
set -euo pipefail
pub=$WORK/publication.exe
facts=$WORK/facts.txt
fact() { # NAME: the value saved for [NAME], CR LF removed
  sed -n "s/^Got$1=//p" "$facts" | tr -d '\r'
}
expect() { # NAME VALUE
  local got
  got=$(fact "$1")
  [[ $got == "$2" ]] || { echo "[$1] is \"$got\", expected \"$2\"" >&2; exit 1; }
}

printf '/dev/sr0 %s iso9660 ro,relatime 0 0\n' "${WORK// /\\040}" >"$WORK/mounts"
env -u USER LC_ALL=de_DE.UTF-8 QUARVEL_MOUNTS="$WORK/mounts" "$QUARVEL" --headless "$pub" >/dev/null
expect WindowsPlatform 2
expect WindowsVer 5.1
expect CDRomDrive D:
expect PubDrive D:
expect PubDir 'D:\'
expect SystemLanguage 'German (Germany)'
expect UserName "$(id -un)"
serial=$(fact HDSerialNum)
[[ $serial =~ ^[1-9][0-9]*$ ]] || { echo "[HDSerialNum] is \"$serial\", expected a serial" >&2; exit 1; }

rm "$facts"
LC_ALL=C USER=ann "$QUARVEL" --headless --windows-version 6.2.9200 "$pub" >/dev/null
expect WindowsVer 6.2
expect CDRomDrive Error
expect PubDrive Z:
expect SystemLanguage 'English (United States)'
expect UserName ann
expect HDSerialNum "$serial"
echo "system facts as expected"
