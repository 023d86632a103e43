#!/usr/bin/env bash
# Running programs, opening links and switching publications through the
# real player: a host script with and without WAIT (marker files), a program
# whose name holds blanks, quotes, ";" and "$(...)" started as one argument,
# a DOSCommand line through the shell, a missing program's [LastError],
# links through a recording desktop opener (first on PATH), and RunQuarvel
# to a second publication and back with the variables kept.
set -euo pipefail
quarvel=$QUARVEL pack=$QUARVEL_PACK work=$WORK

fail() {
  echo "programs-run-link-switch: $*" >&2
  exit 1
}

mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<'OPENER'
#!/bin/sh
printf '%s\n' "$@" >>"$OPENED"
case $1 in nosuchscheme:*) exit 3 ;; esac
exit 0
OPENER
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH" OPENED="$work/opened.txt"

cat >"$work/slow.sh" <<'SCRIPT'
#!/bin/sh
sleep 0.5
printf '%s|%s\n' "$1" "$2" >"$(dirname "$0")/$3"
SCRIPT
chmod +x "$work/slow.sh"
odd='odd $(touch pwned); name'
printf '#!/bin/sh\nprintf "%%s" "$*" >"$(dirname "$0")/odd.txt"\n' >"$work/$odd"
chmod +x "$work/$odd"

# Script lines are joined with the publication's line mark.
script() { perl -pe 's/\n/\xb6/' | perl -pe 's/\xb6$//'; }
first=$(script <<'LINES'
If "[Back]" "=" "1"
FileExists "[PubDir]late.txt" "[LateAtEnd]"
SaveVariables "[PubDir]results.txt"
Exit "" ""
EndIf
Run "[PubDir]slow.sh" "'a b' c waited.txt" "WAIT"
FileExists "[PubDir]waited.txt" "[AfterWait]"
Run "[PubDir]slow.sh" "x y late.txt" ""
FileExists "[PubDir]late.txt" "[AfterStart]"
Run "[PubDir]odd $(touch pwned); name" "one 'two three'" "wait"
DOSCommand "echo dos >" "dos.txt" "WAIT"
Run "[PubDir]missing-program" "" ""
SetVar "[Missing]" "[LastError]"
InternetLink "https://example.org/a b"
SetVar "[LinkError]" "[LastError]."
InternetLink "nosuchscheme://x"
SetVar "[BadLinkError]" "[LastError]"
RunQuarvel "[PubDir]nowhere.exe" ""
SetVar "[NoSwitch]" "[LastError]"
Delay "800"
RunQuarvel "[PubDir]second.exe" ""
LINES
)
second=$(script <<'LINES'
SetVar "[Back]" "1"
SetVar "[SecondSeen]" "seen"
RunQuarvel "[PubDir]first.exe" ""
LINES
)
printf 'TITLE=First\r\nL_INTERNETERROR=No program opens this address.\r\nSTARTUPACTION=%s\r\nMasterPage\r\nNewPage=One\r\n' \
  "$first" >"$work/first.pub"
printf 'TITLE=Second\r\nSTARTUPACTION=%s\r\nMasterPage\r\nNewPage=Two\r\n' "$second" >"$work/second.pub"
mkdir -p "$work/p1" "$work/p2"
cp "$work/first.pub" "$work/p1/RUNTIME.PUB"
cp "$work/second.pub" "$work/p2/RUNTIME.PUB"
"$pack" -o "$work/first.exe" --runtime "$quarvel" "$work/p1/RUNTIME.PUB"
"$pack" -o "$work/second.exe" --runtime "$quarvel" "$work/p2/RUNTIME.PUB"

cd "$work"
timeout 60 "$quarvel" --headless --exit-after 30 "$work/first.exe" >"$work/out.txt" 2>"$work/err.txt" \
  || fail "the player failed: $(cat "$work/err.txt")"

results=$work/results.txt
[[ -f $results ]] || fail "no results; stdout: $(cat "$work/out.txt") stderr: $(cat "$work/err.txt")"
expect() { tr -d '\r' <"$results" | grep -qxF -- "$1" || fail "results lack '$1': $(tr '\r' ' ' <"$results")"; }
expect "AfterWait=True"
expect "AfterStart=False"
expect "LateAtEnd=True"
expect "Missing=File does not exist."
expect "LinkError=."
expect "BadLinkError=No program opens this address."
expect "NoSwitch=File not found!"
expect "SecondSeen=seen"
[[ $(cat "$work/waited.txt") == 'a b|c' ]] || fail "waited.txt: $(cat "$work/waited.txt")"
[[ $(cat "$work/late.txt") == 'x|y' ]] || fail "late.txt: $(cat "$work/late.txt")"
[[ $(cat "$work/odd.txt") == 'one two three' ]] || fail "odd.txt: $(cat "$work/odd.txt" 2>&1)"
[[ ! -e $work/pwned && ! -e pwned ]] || fail "a program name went through a shell"
[[ $(cat "$work/dos.txt") == dos ]] || fail "dos.txt: $(cat "$work/dos.txt" 2>&1)"
grep -qxF 'https://example.org/a b' "$work/opened.txt" || fail "opened: $(cat "$work/opened.txt")"
# Both publications were shown, the first twice.
[[ $(grep -c '^window: First' "$work/out.txt") == 2 ]] || fail "windows: $(cat "$work/out.txt")"
grep -q '^window: Second' "$work/out.txt" || fail "windows: $(cat "$work/out.txt")"
