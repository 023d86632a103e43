#!/usr/bin/env bash
# Installs every package the player, its tests, fuzzers and benchmarks need.
# Idempotent: packages already present are skipped. Works as root or via sudo.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 6 (the platform plugins are not pulled in without recommends)
  qt6-base-dev qt6-qpa-plugins libgl-dev
  # archive and pictures
  zlib1g-dev libjpeg-dev libpng-dev
  # real windows, desktop and fonts for end-to-end tests
  xvfb xauth xdotool x11-utils openbox dbus dbus-user-session fonts-liberation2 fontconfig
  # RandR for display-mode requests
  libxrandr-dev libx11-dev
)

if [[ $(id -u) -eq 0 ]]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all ${#PACKAGES[@]} packages already installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: done"
