#!/usr/bin/env bash
# Installs the Debian packages Etikora needs to build, run and test, when any
# of them is missing. Safe to run again: it does nothing when all are present.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
    qt6-webchannel-dev qt6-svg-dev qt6-pdf-dev qt6-qpa-plugins qt6-translations-l10n
    libgl-dev libxml2-dev libxml2-utils libssl-dev libx11-dev libxext-dev libxtst-dev
    dpkg-dev desktop-file-utils shared-mime-info lintian
    xvfb xauth xdotool x11-utils imagemagick poppler-utils fonts-dejavu-core fonts-dejavu-extra
    clang libclang-rt-14-dev clang-format clang-tidy
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
