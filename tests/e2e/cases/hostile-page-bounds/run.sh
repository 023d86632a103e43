#!/usr/bin/env bash
# Generated publications at and past the bound of what one page may hold:
# 10,000 overlapping rectangles show without a word; 40,000 (the rest left
# out) and 50,000 groups opened and never closed (past the nesting depth
# they become members of the deepest) show with one message each run.
# Every page is painted (--snapshot), where Qt's painting of overlapping
# siblings recursed once per sibling.
set -euo pipefail

publication() { # NAME SHAPES GROUPS
  python3 - "$WORK/$1.pub" "$2" "$3" <<'PY'
import sys
path, shapes, groups = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
out = ['TITLE=Hostile', 'SCREENWIDTH=320', 'SCREENHEIGHT=200', 'L_OK=OK',
       'STARTUPACTION=Exit "" ""', 'MasterPage', 'NewPage=Crowded']
for i in range(shapes):
    out += ['ObjectType=5', 'Left=%d' % (i % 50), 'Top=%d' % (i % 40), 'Width=100', 'Height=80']
for i in range(groups):
    out += ['ObjectType=20', 'Left=1', 'Top=1', 'Width=100', 'Height=80', 'GroupBegin']
open(path, 'w').write('\r\n'.join(out) + '\r\n')
PY
  "$QUARVEL_PACK" -o "$WORK/$1.exe" --runtime "$QUARVEL" "$WORK/$1.pub"
}

play() { # NAME EXPECTED-STDOUT
  local got
  got=$("$QUARVEL" --headless --snapshot "$WORK/snap-$1" "$WORK/$1.exe")
  if [[ $got != "$2" ]]; then
    printf '%s: got\n%s\nexpected\n%s\n' "$1" "$got" "$2" >&2
    exit 1
  fi
  [[ -f $WORK/snap-$1/001-Crowded.png ]] || { echo "$1: the page was never shown" >&2; exit 1; }
}

window='window: Hostile | 320x200 | Crowded'
left_out='dialog: Hostile | Page "Crowded" holds more than 10000 objects: the rest of them are left out. | OK'
publication at-bound 10000 0
play at-bound "$window"
publication past-bound 40000 0
play past-bound "$left_out"$'\n'"$window"
publication open-groups 0 50000
play open-groups "$left_out"$'\n'"$window"
echo "every page held at most 10000 objects"
