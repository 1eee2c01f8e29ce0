#!/usr/bin/env bash
# Configures and builds Etikora into build/ (the application folder is
# build/app). ETIKORA_BUILD_DIR names another build folder; arguments are
# passed to CMake's configure step (e.g. -DETIKORA_SANITIZE=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ETIKORA_BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
