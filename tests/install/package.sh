#!/usr/bin/env bash
# The Debian package built by `cpack -G DEB`: its name, its control fields
# with the dependencies dpkg-shlibdeps found, and, unpacked with
# dpkg-deb -x, the same layout the install tree has, with a program that runs.
#
# Usage: package.sh BUILD_DIR WORKDIR VERSION MIMETYPE_OF
set -euo pipefail
test_name=install_package
if (($# != 4)); then
    echo "usage: $0 BUILD_DIR WORKDIR VERSION MIMETYPE_OF" >&2
    exit 2
fi
source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=$(cd "$1" && pwd) version=$3 probe_program=$4
source "$source_root/tests/install/layout.sh"

for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

rm -rf "$2"
mkdir -p "$2"
work=$(cd "$2" && pwd -P)

(cd "$build_dir" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(tail -n 30 "$work/cpack.log")"

arch=$(dpkg --print-architecture)
deb=$work/out/etikora_${version}_$arch.deb
built=$(cd "$work/out" && ls ./*.deb | tr '\n' ' ')
[[ $built == "./etikora_${version}_$arch.deb " ]] ||
    fail "cpack made \"$built\", expected etikora_${version}_$arch.deb alone"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == etikora ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"

# The dependencies: the packages of the linked libraries, found by
# dpkg-shlibdeps (Qt's and libxml2's among them), and Qt's translations.
depends=$(field Depends)
for package in qt6-translations-l10n libqt6core6 libqt6widgets6 libqt6webenginewidgets6 libqt6pdf6 \
    libxml2 libc6; do
    grep -Eq "(^|, )$package( \(|,|$)" <<<"$depends" ||
        fail "Depends lacks $package: \"$depends\""
done

# Every path under /usr, owned by root, but for the one configuration file.
dpkg-deb --contents "$deb" >"$work/contents"
awk '$2 != "root/root" { print }' "$work/contents" >"$work/not-root"
[[ ! -s $work/not-root ]] || fail "entries not owned by root: $(head -n 5 "$work/not-root")"
awk '{ print $6 }' "$work/contents" |
    grep -Ev '^\./(usr(/.*)?|etc/|etc/etikora/|etc/etikora/Params\.conf)?$' >"$work/outside" || true
[[ ! -s $work/outside ]] || fail "entries outside /usr: $(head -n 5 "$work/outside")"

# Params.conf is a configuration file, which an upgrade does not overwrite
# once changed; the application folder links to it.
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles >"$work/conffiles" ||
    fail "the package has no conffiles"
[[ $(cat "$work/conffiles") == /etc/etikora/Params.conf ]] ||
    fail "conffiles lists \"$(cat "$work/conffiles")\", expected /etc/etikora/Params.conf"

dpkg-deb -x "$deb" "$work/root"
[[ -f $work/root/etc/etikora/Params.conf && ! -L $work/root/etc/etikora/Params.conf ]] ||
    fail "no file etc/etikora/Params.conf"
[[ $(readlink "$work/root/usr/lib/etikora/Params.conf") == /etc/etikora/Params.conf ]] ||
    fail "lib/etikora/Params.conf is not a link to /etc/etikora/Params.conf"
# Unpacked here, the absolute link would lead to this machine's /etc: it is
# pointed at the unpacked file for the checks of the application folder.
ln -sfn ../../../etc/etikora/Params.conf "$work/root/usr/lib/etikora/Params.conf"
check_program "$work/root/usr"
check_desktop_integration "$work/root/usr"
check_documentation "$work/root/usr"

# Debian's own checks of a package, where lintian is installed
# (scripts/install-deps.sh installs it): errors fail, warnings are listed.
if command -v lintian >/dev/null; then
    status=0
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.out" 2>&1 || status=$?
    grep -E '^(W|I): ' "$work/lintian.out" | sed "s/^/$test_name: lintian: /" || true
    if grep -qE '^E: ' "$work/lintian.out"; then
        fail "lintian reports errors: $(grep -E '^E: ' "$work/lintian.out")"
    fi
    # 1 is errors, reported above; anything else is lintian failing to run.
    ((status == 0)) || fail "lintian ended with status $status: $(tail -n 20 "$work/lintian.out")"
else
    echo "$test_name: lintian is not installed; the package's own checks were skipped"
fi

echo "$test_name: passed"
