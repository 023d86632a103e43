#!/usr/bin/env bash
# Runs a command in a virtual X server of its own, the one way every
# real-window test gets a display:
#
#   with_display.sh [--screen WxHxD] [--wm] [--tray] [--dbus] [--timeout SECONDS]
#                   -- COMMAND [ARG...]
#
#   --screen WxHxD     size and depth of the screen (default 1024x768x24)
#   --wm               a window manager (openbox) that manages the windows
#   --tray             a system-tray host (trayer) that owns the tray selection
#   --dbus             a D-Bus session bus for the command (dbus-run-session)
#   --timeout SECONDS  the command is stopped after this long (default 100;
#                      keep it below the ctest TIMEOUT so that the clean-up runs)
#
# The server picks a free display number itself (-displayfd), so any number
# of runners may start at once, and it never resets (-noreset): a server that
# resets when its last client leaves turns away whoever connects meanwhile,
# which under load broke one start in eight. Each helper is waited for until it answers:
# the server until it accepts a client (xdpyinfo), the window manager until
# it has announced itself on the root window (_NET_SUPPORTING_WM_CHECK), the
# tray host until it owns _NET_SYSTEM_TRAY_S<screen>. The command then runs
# with DISPLAY set and QT_QPA_PLATFORM=xcb, in a process group of its own;
# when it ends, fails, times out or the runner is stopped, the command's
# whole group and every helper are ended. The exit status is the command's
# (124 after the timeout). A helper that does not come up is reported on
# standard error with its log and the start tried afresh, twice at most
# (status 125 when no attempt succeeds).
set -uo pipefail

screen=1024x768x24 wm=0 tray=0 dbus=0 limit=100
usage() {
  echo "usage: with_display.sh [--screen WxHxD] [--wm] [--tray] [--dbus] [--timeout SECONDS] -- COMMAND..." >&2
  exit 125
}
while (($#)); do
  case $1 in
    --screen) [[ ${2:-} =~ ^[0-9]+x[0-9]+x[0-9]+$ ]] || usage; screen=$2; shift 2 ;;
    --wm) wm=1; shift ;;
    --tray) tray=1; shift ;;
    --dbus) dbus=1; shift ;;
    --timeout) [[ ${2:-} =~ ^[0-9]+$ ]] || usage; limit=$2; shift 2 ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
(($#)) || usage

state=$(mktemp -d "${TMPDIR:-/tmp}/with-display.XXXXXX")
helpers=() # pids of the server, window manager and tray host, started in that order
command_pid=

stop_all() {
  if [[ -n $command_pid ]] && kill -0 "$command_pid" 2>/dev/null; then
    # timeout passes the signal on to the command's whole process group.
    kill -TERM "$command_pid" 2>/dev/null
    wait "$command_pid" 2>/dev/null
  fi
  stop_helpers
  rm -rf "$state"
}
trap stop_all EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

note_failure() { # WHAT LOG: why a start-up attempt failed, with the helper's log
  echo "with_display: $1" >&2
  [[ -s $2 ]] && sed 's/^/  | /' "$2" >&2
  if [[ -n ${DISPLAY:-} ]] && ! kill -0 "${helpers[0]}" 2>/dev/null; then
    echo "with_display: the X server on $DISPLAY has ended:" >&2
    sed 's/^/  | /' "$state/xvfb.log" >&2
  fi
  return 1
}

until_true() { # SECONDS PID COMMAND...: polls COMMAND until it succeeds, while PID runs
  local deadline=$((SECONDS + $1)) pid=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) && kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
}

wm_announced() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK) || return 1
  [[ $check == *"window id # 0x"* ]] || return 1
  xprop -id "${check##* }" _NET_WM_NAME >/dev/null # the check window exists
}

tray_owned() { # the tray selection of screen 0 has an owner
  /usr/bin/python3 - <<'PY'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
atom = x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)
sys.exit(0 if x11.XGetSelectionOwner(display, atom) else 1)
PY
}

stop_helpers() {
  local pid
  for ((i = ${#helpers[@]} - 1; i >= 0; i--)); do
    pid=${helpers[i]}
    kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  helpers=()
}

start_display() { # one attempt at the server and the helpers asked for
  unset DISPLAY
  rm -f "$state/displayfd"
  # The server writes its display number to the pipe once it accepts clients.
  # Without -noreset it would reset whenever its last client leaves, and a
  # client connecting during the reset is turned away.
  mkfifo "$state/displayfd"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$state/displayfd" >"$state/xvfb.log" 2>&1 &
  helpers+=($!)
  local number=
  read -r -t 30 number <"$state/displayfd"
  [[ $number =~ ^[0-9]+$ ]] || note_failure "the X server did not start" "$state/xvfb.log" || return
  export DISPLAY=:$number
  xdpyinfo >/dev/null 2>&1 || note_failure "the X server on $DISPLAY does not answer" /dev/null || return

  if ((wm)); then
    mkdir -p "$state/config"
    XDG_CONFIG_HOME=$state/config openbox --sm-disable >"$state/openbox.log" 2>&1 &
    helpers+=($!)
    until_true 30 $! wm_announced \
      || note_failure "the window manager did not come up on $DISPLAY" "$state/openbox.log" || return
  fi
  if ((tray)); then
    trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
      --transparent false >"$state/trayer.log" 2>&1 &
    helpers+=($!)
    until_true 30 $! tray_owned \
      || note_failure "the tray host did not take the tray on $DISPLAY" "$state/trayer.log" || return
  fi
}

export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY XAUTHORITY
# A server or helper that does not come up is reported and tried afresh:
# on a shared machine another program may end it while it starts.
attempt=1
until start_display; do
  stop_helpers
  if ((attempt == 3)); then
    echo "with_display: no display after $attempt attempts" >&2
    exit 125
  fi
  attempt=$((attempt + 1))
  echo "with_display: starting again (attempt $attempt)" >&2
done

launch=()
((dbus)) && launch=(dbus-run-session --)
# timeout makes a process group of its own and ends all of it on expiry.
timeout -k 5 "$limit" "${launch[@]}" "$@" <&0 &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=
if ((status == 124)); then
  echo "with_display: $1 did not end within $limit s" >&2
fi
if ! kill -0 "${helpers[0]}" 2>/dev/null; then
  echo "with_display: the X server on $DISPLAY ended while $1 ran:" >&2
  sed 's/^/  | /' "$state/xvfb.log" >&2
fi
exit "$status"
