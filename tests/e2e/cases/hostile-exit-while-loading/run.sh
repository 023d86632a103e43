#!/usr/bin/env bash
# A run whose publication is still loading (100,000 generated pages) ends
# at --exit-after's time and at SIGTERM, before its window is ever shown.
set -euo pipefail
python3 - "$WORK/many.pub" <<'PY'
import sys
out = ['TITLE=Many', 'SCREENWIDTH=320', 'SCREENHEIGHT=200', 'MasterPage']
for i in range(100000):
    out += ['NewPage=P%d' % i, 'ObjectType=5', 'Width=10', 'Height=10']
open(sys.argv[1], 'w').write('\r\n'.join(out) + '\r\n')
PY
"$QUARVEL_PACK" -o "$WORK/many.exe" --runtime "$QUARVEL" "$WORK/many.pub"

status=0
"$QUARVEL" --headless --exit-after 0.2 "$WORK/many.exe" >"$WORK/exit-after.out" || status=$?
[[ $status == 3 ]] || { echo "--exit-after during the load: status $status, expected 3" >&2; exit 1; }
if grep -q '^window:' "$WORK/exit-after.out"; then
  echo "--exit-after waited for the load: the window was shown" >&2
  exit 1
fi

"$QUARVEL" --headless "$WORK/many.exe" >"$WORK/term.out" &
player=$!
sleep 1.5 # well into the load (it takes seconds), past the start-up
kill -TERM "$player"
status=0
wait "$player" || status=$?
[[ $status == 0 ]] || { echo "SIGTERM during the load: status $status, expected 0" >&2; exit 1; }
if grep -q '^window:' "$WORK/term.out"; then
  echo "SIGTERM waited for the load: the window was shown" >&2
  exit 1
fi
echo "the load was ended both ways"
