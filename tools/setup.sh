#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quorvel needs.
# Run as root on Debian 12; packages already present are not fetched again.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-multimedia-dev
    # the voice: espeak-ng's library, its pt-BR voice data and its header
    libespeak-ng1 espeak-ng-data libespeak-ng-dev
    # fonts: "Arial" resolves to the metric-compatible Liberation Sans
    fonts-liberation
    # real windows and screenshots
    xvfb xauth openbox x11-utils xdotool imagemagick
    # two monitors side by side on a real X server: Xorg's dummy driver, set up with xrandr
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
    # real sound: an audio server, its tools, and sox to measure recordings
    pulseaudio pulseaudio-utils sox
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Instalando: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
