#!/usr/bin/env bash
# Sound through the real player with a null output: test media are made
# here (sox, ffmpeg, a MIDI file written by this script), packed into the
# publication, and the player's "media:" lines and saved variables show
# what played, in which order, how long, and what scripts read back.
# Run by run_case.sh, which sets QUARVEL, QUARVEL_PACK, WORK and CASE_DIR.
set -euo pipefail
work=$WORK
cd "$work"
sox -q -n -r 22050 -c 1 beep.wav synth 0.4 sine 440
sox -q -n -r 22050 -c 1 long.wav synth 3 sine 300
sox -q -n -r 22050 -c 1 song.mp3 synth 0.5 sine 600 2>/dev/null || cp beep.wav song.mp3
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=10 -f lavfi -i sine=f=500 -t 1 \
  -pix_fmt yuv420p clip.mp4
head -c 3000 long.wav >cut.wav
printf 'not a sound at all' >text.wav
python3 - <<'PY'
import struct
def vlq(n):
    b = [n & 0x7f]; n >>= 7
    while n: b.append(0x80 | (n & 0x7f)); n >>= 7
    return bytes(reversed(b))
ev = b''
for note in (60, 64, 67):
    ev += vlq(0) + bytes([0x90, note, 100]) + vlq(240) + bytes([0x80, note, 0])
ev += vlq(0) + b'\xff\x2f\x00'
open('tune.mid', 'wb').write(b'MThd' + struct.pack('>IHHH', 6, 0, 1, 480) + b'MTrk' +
                             struct.pack('>I', len(ev)) + ev)
S = '\xb6'
act = S.join([
    '.A sound with wait returns after its end',
    'PlaySoundFile "beep.wav" "wait"',
    '.Missing, truncated and non-media files',
    'PlaySoundFile "missing.wav" ""', 'SetVar "[Missing]" "[LastError]"',
    'PlaySoundFile "text.wav" ""', 'SetVar "[NoMedia]" "[LastError]"',
    'SetVar "[LastError]" ""',
    'PlaySoundFile "cut.wav" "wait"',
    'PlaySoundFile "tune.mid" "wait"',
    'PlaySoundFile "song.mp3" "wait"',
    '.A looping wave with wait returns at once and plays until stopped',
    'PlaySoundFile "long.wav" "LOOP wait"',
    'PlaySoundFile "long.wav" ""',
    'StopMedia "video"',
    'StopMedia "SOUND"',
    'PlayVideoFile "-1" "-1" "-1" "-1" "clip.mp4" ""',
    'StopMedia "clip.MP4"',
    '.Device command strings',
    'MCICommand "open long.wav type waveaudio alias snd"', 'SetVar "[Open]" "[MCIResult]"',
    'MCICommand "status snd length"', 'SetVar "[Length]" "[MCIResponse]"',
    'MCICommand "play snd from 1000"', 'Delay "300"',
    'MCICommand "status snd mode"', 'SetVar "[Mode]" "[MCIResponse]"',
    'MCICommand "status snd position"',
    'If "[MCIResponse]" ">=" "1250"', 'SetVar "[Moved]" "yes"', 'EndIf',
    'MCICommand "close snd"',
    'MCICommand "bogus thing"', 'SetVar "[Bogus]" "[MCIResult]|[MCIResponse]|[LastError]"',
    'MCICommand "status nothing mode"', 'SetVar "[NotOpen]" "[MCIResult]"',
    '.Volumes read back; lines the player has none of read 0',
    'SetVolume "Wave" "128"', 'GetVolume "wave" "[Wave]"',
    'SetVolume "Microphone" "99"', 'GetVolume "Microphone" "[Mic]"',
    'SetVolume "Speakers" "200"', 'GetVolume "anything" "[Master]"',
    '.Tones',
    'PlayTone "-440"', 'SoundBuzzer', 'SystemSound "NoSuchSound"',
    'SaveVariables "[PubDir]results.txt"', 'Exit "" ""'])
lines = ['TITLE=Sounds', 'SCREENWIDTH=320', 'SCREENHEIGHT=200', 'L_EXTRACTERROR=could not be found',
         'MasterPage', 'NewPage=One', 'PGENTERACTION=' + act]
open('RUNTIME.PUB', 'wb').write(('\r\n'.join(lines) + '\r\n').encode('latin1'))
PY
"$QUARVEL_PACK" -o "$work/sounds.exe" --runtime "$QUARVEL" RUNTIME.PUB beep.wav long.wav \
  song.mp3 clip.mp4 cut.wav text.wav tune.mid >/dev/null
timeout 60 "$QUARVEL" --headless "$work/sounds.exe"
grep -E '^(Missing|NoMedia|LastError|Open|Length|Mode|Moved|Bogus|NotOpen|Wave|Mic|Master)=' \
  "$work/results.txt" | tr -d '\r' | sort
