#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
RV_ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$RV_ROOT/scripts_common.sh"
rv_install_packages
rv_build "$RV_ROOT/build"
cd "$RV_ROOT/build"
ctest --output-on-failure -j "$(nproc)" "$@"
