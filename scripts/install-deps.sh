#!/usr/bin/env bash
# Installs every package the player, its tests, fuzzers and benchmarks need.
# Idempotent: packages already present are skipped. Works as root or via sudo.
set -euo pipefail

# Each layer lists its packages in scripts/packages/<layer>.txt, one per line
# ("#" starts a comment), so adding a dependency never touches this script.
PACKAGES=()
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for list in "$here"/packages/*.txt; do
  while read -r line; do
    line=${line%%#*}
    for p in $line; do PACKAGES+=("$p"); done
  done <"$list"
done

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
