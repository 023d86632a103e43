#!/usr/bin/env bash
# The macro server on a session bus of its own: --send runs the three-line
# macro and prints the item, gdbus drives the same service (a file name that
# begins with a digit and holds spaces gets an escaped bus name), the tour
# answers a macro that changes its page, a macro of 1 MB and one of 100,000
# lines are answered, one beyond the bounds is refused, and a macro line
# that ends the run ends it.
set -euo pipefail
if [[ -z ${QUARVEL_MACRO_BUS:-} ]]; then
  export QUARVEL_MACRO_BUS=1
  exec dbus-run-session -- "$0" "$@" 2> >(grep -v 'fd limit' >&2)
fi

printf 'TITLE=Macros\r\nSCREENWIDTH=200\r\nSCREENHEIGHT=100\r\nMasterPage\r\nNewPage=One\r\nNewPage=Two\r\n' \
  >"$WORK/RUNTIME.PUB"
pub="$WORK/9 lives.v2.exe"
"$QUARVEL_PACK" -o "$pub" --runtime "$QUARVEL" "$WORK/RUNTIME.PUB" >/dev/null

timeout -s KILL 60 "$QUARVEL" --headless "$pub" >"$WORK/player.out" &
player=$!

echo "three lines: $("$QUARVEL" "$pub" --send '[X]' 'SetVar "[X]" "after"' '[X]')"
bus=org.quarvel.Macro._9_lives
call() {
  gdbus call --session --dest "$bus" --object-path /QUARVELDDESERVER --method "org.quarvel.Macro.$1" "$2"
}
call Execute "['GotoPage \"Two\"', '', '[PageTitle]']"
echo "gdbus item: $(call Request QUARVELDDEITEM)"
{ call Request OTHER 2>&1 || true; } | sed -n 's/.*\(org.quarvel.Macro.Error.NoSuchItem\).*/refused: \1/p'

/usr/bin/python3 - "$bus" <<'PY'
import sys, dbus
bus = dbus.SessionBus()
macro = dbus.Interface(bus.get_object(sys.argv[1], "/QUARVELDDESERVER"), "org.quarvel.Macro")
def run(name, lines):
    try:
        macro.Execute(dbus.Array(lines, signature="s"), timeout=60)
        print(name + ": answered, item", len(macro.Request("QUARVELDDEITEM")))
    except dbus.DBusException as error:
        print(name + ": refused", error.get_dbus_name())
run("1 MB", ['SetVar "[Big]" "' + "x" * 131000 + '"'] * 8 + ["[Big]"])
run("100,000 lines", ['SetVar "[N]" "1"'] * 99999 + ["[N]"])
run("300,000 lines", [""] * 300000)
run("5 MB", ["y" * 1000000] * 5)
PY

"$QUARVEL" "$pub" --send 'Exit "" ""' && echo "exit sent"
status=0
wait "$player" || status=$?
echo "player $status"
cat "$WORK/player.out"
if "$QUARVEL" "$pub" --send '[X]' 2>/dev/null; then echo "answered after the end"; else echo "gone: $?"; fi

timeout -s KILL 60 "$QUARVEL" --headless "$TOUR" >/dev/null &
tour=$!
echo "tour: $("$QUARVEL" "$TOUR" --send 'SetVar "[Greeting]" "Hello"' 'GotoPage "Macros"' '[PageTitle]')"
echo "greeting: $("$QUARVEL" "$TOUR" --send '[Greeting]')"
"$QUARVEL" "$TOUR" --send 'Exit "" ""'
wait "$tour"
