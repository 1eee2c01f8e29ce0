#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ETIKORA_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
source "$root/scripts/engine-env.sh"
# Tests draw on the offscreen platform and never need a display.
unset DISPLAY WAYLAND_DISPLAY
cd "$build_dir"
ctest --output-on-failure -j 1 "$@"
