#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(build-essential cmake ninja-build lld g++ pkg-config libgtest-dev googletest
          libgtk-3-dev libasound2-dev libxtst-dev libxext-dev libxdamage-dev fonts-dejavu-core xvfb xdotool xclip x11-utils imagemagick)
# The font generator, built only with -DT7_BUILD_FONTGEN=ON, reads the condensed faces.
if [ "${T7_BUILD_FONTGEN:-OFF}" = ON ]; then packages+=(libfreetype-dev fonts-dejavu-extra); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
