#!/usr/bin/env bash
# A publication in a screen-saver mode holds the desktop's screen saver off
# while it runs: a stand-in org.freedesktop.ScreenSaver on a session bus of
# its own records the Inhibit at start and the UnInhibit with its cookie at
# the end; a normal run asks for neither.
set -euo pipefail
if [[ -z ${QUARVEL_INHIBIT_BUS:-} ]]; then
  export QUARVEL_INHIBIT_BUS=1
  exec dbus-run-session -- "$0" "$@" 2> >(grep -v 'fd limit' >&2)
fi
printf 'TITLE=Saver\r\nSCREENWIDTH=200\r\nSCREENHEIGHT=100\r\nMasterPage\r\nNewPage=One\r\n' \
  >"$WORK/RUNTIME.PUB"
"$QUARVEL_PACK" -o "$WORK/saver.scr" --kind saver --runtime "$QUARVEL" "$WORK/RUNTIME.PUB" >/dev/null
cp "$WORK/saver.scr" "$WORK/saver.exe"

/usr/bin/python3 - "$WORK/calls.txt" "$WORK/ready" <<'PY' &
import sys, dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
log = open(sys.argv[1], "w", buffering=1)
class Saver(dbus.service.Object):
    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="ss", out_signature="u")
    def Inhibit(self, application, reason):
        log.write("Inhibit %s\n" % application)
        return 7
    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="u")
    def UnInhibit(self, cookie):
        log.write("UnInhibit %d\n" % cookie)
name = dbus.service.BusName("org.freedesktop.ScreenSaver", dbus.SessionBus())
Saver(dbus.SessionBus(), "/org/freedesktop/ScreenSaver")
open(sys.argv[2], "w").close()
GLib.MainLoop().run()
PY
service=$!
for _ in $(seq 200); do [[ -e $WORK/ready ]] && break; sleep 0.1; done
[[ -e $WORK/ready ]] || { echo "saver-inhibit: the stand-in service never came" >&2; exit 1; }

"$QUARVEL" --headless --exit-after 0.5 "$WORK/saver.exe" >/dev/null || true
echo "normal run: $(wc -l <"$WORK/calls.txt") calls"
"$QUARVEL" --headless --exit-after 0.5 "$WORK/saver.scr" /s >/dev/null || true
cat "$WORK/calls.txt"
kill "$service"
