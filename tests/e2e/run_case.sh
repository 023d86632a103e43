#!/usr/bin/env bash
# Runs one end-to-end case folder against the real player.
#
#   run_case.sh CASE_DIR WORK_DIR QUARVEL QUARVEL_PACK TOUR
#
# A case folder holds (all optional):
#   pub/               publication source: pub/RUNTIME.PUB and its resources,
#                      packed with quarvel-pack (each other file becomes an
#                      entry named after it)
#   pack-options       extra quarvel-pack options, one per line
#   pack-files         more entries, "FILE=ENTRY" per line (FILE absolute or
#                      relative to the case folder), for files kept elsewhere
#   publication.hex    the publication file as hex bytes ("#" starts a comment),
#                      for files our packer would never write
#   publication-name   file name of the publication (default publication.exe)
#   args               the player's arguments, one per line; @PUB@ is the
#                      publication, @TOUR@ the demo, @WORK@ the work folder
#                      (default: --headless @PUB@)
#   expected-stdout    the exact standard output
#   expected-stderr    lines that must each appear in standard error
#   expected-status    the exit status (default 0)
#   expected-files     after the run, "present GLOB" or "absent GLOB" per line,
#                      relative to the work folder (TMPDIR is its tmp/)
#   expected-content/  files the run must leave in the work folder (beside the
#                      publication, where [PubDir] points), compared byte for byte
#   run.sh             a scripted case: run instead of the player, for what one
#                      run cannot show (several players, input, what the window
#                      manager reports); it gets QUARVEL, QUARVEL_PACK, TOUR,
#                      WORK (its work folder), CASE_DIR and SOURCE_DIR, and
#                      passes when it ends with the expected status; its output
#                      is checked as the player's would be
#   display            the case needs a real display: the player (or run.sh)
#                      runs in a virtual X server of its own through
#                      with_display.sh, with the options listed here, one per
#                      line (--wm, --tray, --dbus, --screen WxHxD)
set -euo pipefail

case_dir=$1 work=$2 quarvel=$3 pack=$4 tour=$5
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$case_dir")
rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
export XDG_DATA_HOME="$work/data"

fail() {
  echo "e2e $name: $*" >&2
  exit 1
}

lines_of() { # prints the non-comment, non-empty lines of a file
  [[ -f $1 ]] || return 0
  grep -v -e '^#' -e '^[[:space:]]*$' "$1" || true
}

pub_name=publication.exe
[[ -f $case_dir/publication-name ]] && pub_name=$(lines_of "$case_dir/publication-name")
pub="$work/$pub_name"

if [[ -d $case_dir/pub ]]; then
  [[ -f $case_dir/pub/RUNTIME.PUB ]] || fail "pub/ has no RUNTIME.PUB"
  mapfile -t options < <(lines_of "$case_dir/pack-options")
  files=()
  while IFS= read -r -d '' file; do
    files+=("$file=$(basename "$file")")
  done < <(find "$case_dir/pub" -maxdepth 1 -type f ! -name RUNTIME.PUB -print0 | sort -z)
  while IFS= read -r line; do
    [[ $line == /* ]] || line="$case_dir/$line"
    [[ -f ${line%%=*} ]] || fail "pack-files: no file ${line%%=*}"
    files+=("$line")
  done < <(lines_of "$case_dir/pack-files")
  "$pack" -o "$pub" --runtime "$quarvel" "${options[@]}" "$case_dir/pub/RUNTIME.PUB" "${files[@]}" \
    || fail "packing failed"
elif [[ -f $case_dir/publication.hex ]]; then
  perl -ne 's/#.*//; s/\s+//g; print pack("H*", $_)' "$case_dir/publication.hex" >"$pub"
fi

args=()
if [[ -f $case_dir/args ]]; then
  while IFS= read -r line; do
    line=${line//@PUB@/$pub}
    line=${line//@TOUR@/$tour}
    line=${line//@WORK@/$work}
    args+=("$line")
  done < <(lines_of "$case_dir/args")
else
  args=(--headless "$pub")
fi

limit=60
command=("$quarvel" "${args[@]}")
if [[ -f $case_dir/run.sh ]]; then
  limit=150
  export QUARVEL=$quarvel QUARVEL_PACK=$pack TOUR=$tour WORK=$work CASE_DIR=$case_dir
  export SOURCE_DIR=${here%/tests/e2e}
  command=(bash "$case_dir/run.sh")
fi
if [[ -f $case_dir/display ]]; then
  mapfile -t display_options < <(lines_of "$case_dir/display")
  command=(bash "$here/with_display.sh" "${display_options[@]}" --timeout "$limit" -- "${command[@]}")
else
  command=(timeout "$limit" "${command[@]}")
fi

status=0
"${command[@]}" >"$work/stdout" 2>"$work/stderr" || status=$?

expected_status=0
[[ -f $case_dir/expected-status ]] && expected_status=$(lines_of "$case_dir/expected-status")
ok=1
if [[ $status != "$expected_status" ]]; then
  echo "e2e $name: exit status $status, expected $expected_status" >&2
  ok=0
fi
if [[ -f $case_dir/expected-stdout ]] && ! diff -u "$case_dir/expected-stdout" "$work/stdout" >&2; then
  echo "e2e $name: standard output differs (- expected, + got)" >&2
  ok=0
fi
while IFS= read -r line; do
  if ! grep -qF -- "$line" "$work/stderr"; then
    echo "e2e $name: standard error lacks: $line" >&2
    ok=0
  fi
done < <(lines_of "$case_dir/expected-stderr")
while read -r what pattern; do
  # A name without wildcards is kept by the glob even when nothing has it.
  shopt -s nullglob
  matches=()
  for match in "$work"/$pattern; do
    [[ -e $match ]] && matches+=("$match")
  done
  shopt -u nullglob
  case $what in
    present) [[ ${#matches[@]} -gt 0 ]] || { echo "e2e $name: missing after the run: $pattern" >&2; ok=0; } ;;
    absent) [[ ${#matches[@]} -eq 0 ]] || { echo "e2e $name: left after the run: ${matches[*]}" >&2; ok=0; } ;;
    *) fail "expected-files: unknown check $what" ;;
  esac
done < <(lines_of "$case_dir/expected-files")
if [[ -d $case_dir/expected-content ]]; then
  while IFS= read -r -d '' expected; do
    name_in_work=${expected#"$case_dir/expected-content/"}
    if ! cmp -s "$expected" "$work/$name_in_work"; then
      echo "e2e $name: $name_in_work differs from expected-content/$name_in_work" >&2
      ok=0
    fi
  done < <(find "$case_dir/expected-content" -type f -print0 | sort -z)
fi
if [[ $ok != 1 ]]; then
  echo "--- standard error ---" >&2
  cat "$work/stderr" >&2
  exit 1
fi
