#!/usr/bin/env bash
# Installs what is missing, builds, and starts Etikora. Without a display it
# starts the application on a virtual display under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ETIKORA_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
source "$root/scripts/engine-env.sh"

app="$build_dir/app/etikora"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting Etikora on a virtual display (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$app" "$@"
fi
exec "$app" "$@"
