#!/usr/bin/env bash
# Installs what is missing, builds, installs into ./install and starts
# RVMain from there. Without a display the window is written to a picture.
set -euo pipefail
RV_ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$RV_ROOT/scripts_common.sh"
rv_install_packages
rv_build "$RV_ROOT/build"
cmake --install "$RV_ROOT/build" --prefix "$RV_ROOT/install" --component local >/dev/null
cd "$RV_ROOT/install"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot="$RV_ROOT/rvmain.png"
  echo "No display: running headless; the window will be written to $shot"
  status=0
  QT_QPA_PLATFORM=offscreen ./RVMain --snapshot "$shot" "$@" || status=$?
  [ -f "$shot" ] && echo "Picture of the main window: $shot"
  exit $status
fi
exec ./RVMain "$@"
