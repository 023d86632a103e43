#!/usr/bin/env bash
# SendKeys types into a real window: a foreign X client (key_probe) runs,
# SendKeys names its program, which is found running (RunOnce), its window
# gets the focus and the keys arrive through XTest: characters, a Shift
# group, Ctrl+x, a repeated arrow key, a literal "+" and Escape; an unknown
# key name sets "Invalid Key" and typing goes on. Run by run_case.sh in a
# virtual X server (see display).
set -euo pipefail
fail() {
  echo "xvfb-send-keys: $*" >&2
  exit 1
}
mkdir -p "$WORK/bin"
cp "$QUARVEL_KEY_PROBE" "$WORK/bin/key_probe"
"$WORK/bin/key_probe" "$WORK/keys.txt" >"$WORK/probe.out" &
probe=$!
trap 'kill $probe 2>/dev/null || true' EXIT
for _ in $(seq 200); do
  grep -q ready "$WORK/probe.out" && break
  sleep 0.05
done
grep -q ready "$WORK/probe.out" || fail "the probe showed no window"

{
  printf 'TITLE=Keys\r\nSHOWERRORS=No\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=200\r\nSTARTUPACTION='
  printf 'Delay "300"\266SendKeys "key_probe" "ab{LEFT 2}{ShiftDn}c{ShiftUp}{CtrlDn}x{CtrlUp}1+2{XYZ}{ESC}"\266'
  printf 'SetVar "[KeysError]" "[LastError]"\266SaveVariables "[PubDir]results.txt"\266Exit "" ""\r\n'
  printf 'MasterPage\r\nNewPage=One\r\n'
} >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/keys.exe" --runtime "$QUARVEL" "$WORK/RUNTIME.PUB" >/dev/null
status=0
timeout 60 "$QUARVEL" --exit-after 30 "$WORK/keys.exe" >"$WORK/out.txt" 2>"$WORK/err.txt" || status=$?
[[ $status == 0 ]] || fail "the player ended with status $status: $(cat "$WORK/err.txt")"
wait $probe || fail "the probe did not end on Escape"
trap - EXIT
expected=$'a\nb\nLeft\nLeft\nC\nC-x\n1\n+\n2\nEscape'
[[ $(cat "$WORK/keys.txt") == "$expected" ]] || fail "keys arrived: $(tr '\n' ' ' <"$WORK/keys.txt")"
tr -d '\r' <"$WORK/results.txt" | grep -qx 'KeysError=Invalid Key' \
  || fail "results: $(tr '\r' ' ' <"$WORK/results.txt")"
