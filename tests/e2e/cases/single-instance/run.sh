#!/usr/bin/env bash
# A publication that allows one running copy: a second start while the first
# runs ends at once (status 0, no window), and the first goes on; once the
# first has ended, a new copy starts normally.
# Run by run_case.sh, which sets QUARVEL, QUARVEL_PACK and WORK.
set -euo pipefail
quarvel=$QUARVEL pack=$QUARVEL_PACK work=$WORK
printf 'TITLE=Only One\r\nMasterPage\r\nNewPage=One\r\n' >"$work/RUNTIME.PUB"
"$pack" -o "$work/only.exe" --runtime "$quarvel" --single-instance "$work/RUNTIME.PUB"

fail() {
  echo "single-instance: $*" >&2
  exit 1
}

"$quarvel" --headless --exit-after 30 "$work/only.exe" >"$work/first.out" 2>"$work/first.err" &
first=$!
trap 'kill -TERM $first 2>/dev/null || true' EXIT
for _ in $(seq 300); do
  grep -q '^window:' "$work/first.out" && break
  sleep 0.1
done
grep -q '^window:' "$work/first.out" || fail "the first copy showed no window"

status=0
timeout 20 "$quarvel" --headless --exit-after 10 "$work/only.exe" >"$work/second.out" \
  2>"$work/second.err" || status=$?
[[ $status == 0 ]] || fail "the second copy ended with status $status"
[[ ! -s $work/second.out ]] || fail "the second copy showed: $(cat "$work/second.out")"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"

kill -TERM "$first"
wait "$first" || fail "the first copy did not end cleanly"
trap - EXIT
status=0
"$quarvel" --headless --exit-after 0 "$work/only.exe" >"$work/third.out" 2>&1 || status=$?
[[ $status == 3 ]] || fail "a copy after the first ended gave status $status: $(cat "$work/third.out")"
