#!/usr/bin/env bash
# Timers and a media player through the real player: a timer whose action
# stops itself and starts a second one with a negative interval, a second
# timer whose action is longer than its interval (never overlapping), a
# timer of interval 0 that never fires, and a media player that plays a
# generated clip when told, runs its play and done actions and shows the
# clip's frames in the snapshots.
# Run by run_case.sh, which sets QUARVEL, QUARVEL_PACK and WORK.
set -euo pipefail
work=$WORK
cd "$work"
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=10 -f lavfi -i sine=f=500 -t 1 \
  -pix_fmt yuv420p clip.mp4
python3 - <<'PY'
S = '\xb6'
first = S.join(['SetVar "[N]" "[N]+1"', 'If "[N]" "=" "3"', 'TimerStop "First"',
                'TimerStart "Second" "-50"', 'EndIf'])
second = S.join(['SetVar "[Inside]" "[Inside]+1"', 'If "[Inside]" ">" "1"',
                 'SetVar "[Overlap]" "yes"', 'EndIf', 'Delay "120"', 'SetVar "[Inside]" "[Inside]-1"',
                 'SetVar "[M]" "[M]+1"', 'If "[M]" "=" "3"', 'TimerStop "Second"',
                 'MediaPlayerPlay "Screen"', 'EndIf'])
done = S.join(['SetVar "[Done]" "[N] [M]"', 'TimerStart "Nobody" "5"', 'SetVar "[Err]" "[LastError]"',
               'SaveVariables "[PubDir]results.txt"', 'Exit "" ""'])
lines = ['TITLE=Timers', 'SCREENWIDTH=320', 'SCREENHEIGHT=240', 'MasterPage', 'NewPage=One',
         'PGENTERACTION=SetVar "[N]" "0"' + S + 'SetVar "[M]" "0"' + S + 'SetVar "[Inside]" "0"',
         'OBJECTTYPE=15', 'NAME=First', 'INTERVAL=40', 'OBJACTION=' + first,
         'OBJECTTYPE=15', 'NAME=Second', 'INTERVAL=1000', 'AUTOSTART=FALSE', 'OBJACTION=' + second,
         'OBJECTTYPE=15', 'NAME=Zero', 'INTERVAL=0', 'OBJACTION=SetVar "[Zero]" "fired"',
         'OBJECTTYPE=18', 'NAME=Screen', 'X=10', 'Y=10', 'W=200', 'H=180', 'FILENAME=!clip.mp4',
         'OBJDONEACTION=' + done, 'OBJPLAYACTION=SetVar "[Played]" "yes"']
open('RUNTIME.PUB', 'wb').write(('\r\n'.join(lines) + '\r\n').encode('latin1'))
PY
"$QUARVEL_PACK" -o "$work/timers.exe" --runtime "$QUARVEL" RUNTIME.PUB clip.mp4 >/dev/null
mkdir -p snaps
timeout 60 "$QUARVEL" --headless --snapshot "$work/snaps" "$work/timers.exe"
grep -E '^(N|M|Done|Err|Zero|Overlap|Played)=' "$work/results.txt" | tr -d '\r' | sort
# The clip's test pattern shows in the player's video area in some snapshot:
# its top-left bar is white-grey, the next ones yellow, cyan and green.
seen=no
for snap in snaps/*.png; do
  if ffmpeg -loglevel error -i "$snap" -f rawvideo -pix_fmt rgb24 - | python3 -c '
import sys
data = sys.stdin.buffer.read()
w = 320
def px(x, y):
    i = (y * w + x) * 3
    return tuple(data[i:i + 3])
# The player fills 10..210 x 10..190; its video area is above the 30-pixel bar.
colours = {px(x, 60) for x in range(12, 208, 4)}
strong = [c for c in colours if max(c) - min(c) > 120]
sys.exit(0 if len(strong) >= 3 else 1)'; then
    seen=yes
    break
  fi
done
echo "video frames in snapshots: $seen"
