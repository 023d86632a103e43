#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch
# root (never the machine's own /usr) and plays the installed tour with the
# installed player, headless.
#
#   package_installs_and_plays.sh CPACK BUILD_DIR WORK_DIR
set -euo pipefail
cpack=$1 build=$2 work=$3
rm -rf "$work"
mkdir -p "$work/root" "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
chmod 700 "$XDG_RUNTIME_DIR"
fail() {
  echo "package: $*" >&2
  exit 1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/package/quarvel_*.deb)
[[ -f ${debs[0]} ]] || fail "no quarvel_*.deb was written"
deb=${debs[0]}

# What dpkg would install on a fresh system: its name, version and the
# libraries it depends on.
[[ $(dpkg-deb -f "$deb" Package) == quarvel ]] || fail "the package is not named quarvel"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* ]] || fail "Depends does not name the Qt libraries: $depends"

dpkg -x "$deb" "$work/root"
root=$work/root/usr
for file in bin/quarvel bin/quarvel-pack share/man/man1/quarvel.1.gz share/man/man1/quarvel-pack.1.gz \
  share/applications/quarvel.desktop share/icons/hicolor/scalable/apps/quarvel.svg \
  share/icons/hicolor/48x48/apps/quarvel.png share/icons/hicolor/256x256/apps/quarvel.png \
  share/quarvel/examples/tour.quarvel; do
  [[ -e $root/$file ]] || fail "the package holds no /usr/$file"
done
[[ $(file -b "$root/bin/quarvel") == *stripped* && $(file -b "$root/bin/quarvel") != *"not stripped"* ]] ||
  fail "the installed player is not stripped"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/quarvel.desktop" || fail "the desktop entry is not valid"
fi
version=$("$root/bin/quarvel" --version)
[[ $version =~ ^quarvel\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "quarvel --version printed \"$version\""
[[ $version == "quarvel $(dpkg-deb -f "$deb" Version)" ]] || fail "$version is not the package's version"

# The installed tour, played by the installed player: its first page shows.
"$root/bin/quarvel" --headless --exit-after 3 --snapshot "$work/shots" \
  "$root/share/quarvel/examples/tour.quarvel" >"$work/stdout" 2>"$work/stderr" && status=0 || status=$?
[[ $status == 3 ]] || { cat "$work/stderr" >&2; fail "the installed tour ended with status $status, not 3"; }
grep -q '^window: Quarvel Tour | ' "$work/stdout" || fail "the tour's window did not show"
shots=("$work"/shots/001-*.png)
[[ -f ${shots[0]} ]] || fail "the tour's first page was not shown"
"$root/bin/quarvel-pack" --list "$root/share/quarvel/examples/tour.quarvel" | grep -q 'RUNTIME.PUB' ||
  fail "the installed quarvel-pack does not list the tour"
echo "package: $(basename "$deb") installs and plays the tour"
