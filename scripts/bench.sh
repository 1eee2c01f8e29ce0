#!/usr/bin/env bash
# Installs what is missing, builds Etikora and its benchmark in Release into
# build-bench/, and runs the benchmark, which prints its table (Markdown) on
# standard output. Without a display it runs on a virtual display under Xvfb.
# Arguments go to the benchmark: --sizes=100,1000 --no-startup --no-screen
# --app=PATH;
# --write-results also writes the benchmark's output to bench/RESULTS.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ETIKORA_BENCH_BUILD_DIR:-$root/build-bench}

write_results=0
arguments=()
for argument in "$@"; do
    if [[ $argument == --write-results ]]; then
        write_results=1
    else
        arguments+=("$argument")
    fi
done
set -- "${arguments[@]+"${arguments[@]}"}"

"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset bench -B "$build_dir" >/dev/null)
cmake --build "$build_dir" -j "$(nproc)" --target etikora-bench etikora-bench-floor
source "$root/scripts/engine-env.sh"

bench=("$build_dir/app/etikora-bench")
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: running the benchmark on a virtual display (Xvfb)." >&2
    # Wide enough that the application's window (in the middle) and the
    # floor's (at the left) stand side by side: with no compositor, only
    # what is not covered can be read off the screen.
    bench=(xvfb-run -a -s "-screen 0 2560x1024x24" "${bench[@]}")
fi
if [[ $write_results -eq 0 ]]; then
    exec "${bench[@]}" "$@"
fi
# The file is replaced only by a complete run.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
"${bench[@]}" "$@" | tee "$output"
cp "$output" "$root/bench/RESULTS.md"
echo "Wrote bench/RESULTS.md." >&2
