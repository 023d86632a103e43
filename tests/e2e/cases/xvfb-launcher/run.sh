#!/usr/bin/env bash
# The launcher on a real display: quarvel started without a publication shows
# its window with the recently played titles; Return on the first plays it
# (the launcher hides, the title's window shows, the recent list is written
# with the new time) and the launcher comes back when the title ends; "Open
# publication…" with a folder typed into the file box finds the publication
# in it by its archive, though its name is no program's.
# Run by run_case.sh in a virtual X server with a window manager (see display).
set -uo pipefail

export XDG_CONFIG_HOME=$WORK/config
recent=$XDG_CONFIG_HOME/quarvel/recent
mkdir -p "$XDG_CONFIG_HOME/quarvel" "$WORK/disc/SETUP"
cp "$TOUR" "$WORK/disc/SETUP/DATA.BIN"
printf '1000000000\t%s\tQuarvel Tour\nnot a title line\n' "$TOUR" >"$recent"

fail() {
  echo "xvfb-launcher: $*" >&2
  exit 1
}
first_file() { head -1 "$recent" | cut -f2; }
first_time() { head -1 "$recent" | cut -f1; }
# Windows come and go here (the launcher hides as the title shows), and a
# search that meets a window just destroyed fails: ask again until it answers.
shown() { # TITLE: the id of the visible window so named, waited for up to 30 s
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window \"$1\" showed" >&2
  return 1
}
gone() { # TITLE: waits until no visible window has that name
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
end_title() { # ends the title the launcher started, then waits for the launcher
  local child
  child=$(pgrep -P "$launcher")
  [[ -n $child ]] || fail "the launcher started no player"
  kill "$child"
  shown "Quarvel Player" >/dev/null || fail "the launcher did not come back when the title ended"
}

"$QUARVEL" &
launcher=$!
id=$(shown "Quarvel Player") || fail "quarvel without a publication opened no launcher"

# Return plays the first recent title.
xdotool windowactivate --sync "$id" key Return
shown "Quarvel Tour" >/dev/null || fail "Return on the recent title did not play it"
gone "Quarvel Player" || fail "the launcher stayed shown while the title plays"
[[ $(first_file) == "$TOUR" ]] || fail "the recent list does not begin with the tour: $(cat "$recent")"
(($(first_time) > 1000000000)) || fail "the tour's last-played time was not renewed"
(($(wc -l <"$recent") == 1)) || fail "the recent list kept a line that is no title"
end_title

# Open publication… with a folder: the one publication inside is played.
id=$(shown "Quarvel Player")
xdotool windowactivate --sync "$id" key alt+o
box=$(shown "Open publication") || fail "Open publication… showed no file box"
xdotool windowactivate --sync "$box" type --delay 20 "$WORK/disc"
xdotool key Return
shown "Quarvel Tour" >/dev/null || fail "the folder's publication was not played"
[[ $(first_file) == "$WORK/disc/SETUP/DATA.BIN" ]] ||
  fail "the recent list does not begin with the folder's publication: $(cat "$recent")"
(($(wc -l <"$recent") == 2)) || fail "the recent list does not hold both titles: $(cat "$recent")"
end_title

kill "$launcher"
wait "$launcher" 2>/dev/null
exit 0
