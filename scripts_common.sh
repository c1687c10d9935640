#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the project
# needs when any is missing (with sudo when not root) and builds.
set -euo pipefail

RV_PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libsqlite3-dev
             libgtest-dev libgmock-dev libbenchmark-dev fonts-ipafont-gothic
             libgl-dev xvfb xauth ccache qt6-translations-l10n
             mdbtools-dev mdbtools sqlite3)

rv_install_packages() {
  local missing=()
  for p in "${RV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

rv_build() {
  local dir="$1"
  cmake -S "$RV_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
