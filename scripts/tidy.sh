#!/usr/bin/env bash
# Runs clang-tidy with the project's checks (.clang-tidy) over the sources
# under src/, using the compile commands of the normal build (build/, made
# first when missing). Fails when clang-tidy has anything to say.
#
#   scripts/tidy.sh [FILE...]     default: every .cpp under src/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ETIKORA_BUILD_DIR:-$root/build}

command -v clang-tidy >/dev/null || "$root/scripts/install-deps.sh"
[[ -f $build_dir/compile_commands.json ]] || ETIKORA_BUILD_DIR="$build_dir" "$root/scripts/build.sh"

cd "$root"
if (($# > 0)); then
    files=("$@")
else
    mapfile -t files < <(git ls-files 'src/*.cpp')
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
printf '%s\n' "${files[@]}" \
    | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build_dir" --quiet 2>/dev/null >"$report" || true
if grep -q 'warning:\|error:' "$report"; then
    grep -A3 'warning:\|error:' "$report"
    echo "clang-tidy: $(grep -c 'warning:\|error:' "$report") findings" >&2
    exit 1
fi
echo "clang-tidy: clean (${#files[@]} files)"
