#!/usr/bin/env bash
# Installs the Debian packages that Quorvel needs, by purpose, each package listed once here.
# Run as root on Debian 12; packages already present are not fetched again.
#
#   bash tools/setup.sh [group...]      (default: program)
#
#   program   build and run the program
#   display   a virtual screen with a window manager (Xvfb, openbox), for a PC without one
#   test      with display: everything the test command runs (real windows, real sound, the two monitors)
#   windows   cross-build for Windows and run it under Wine
#   room      the room of counters: the MQTT broker and its tools
#   linux     the Debian packages (tools/linux/build.sh) and their test in a fresh Debian 12
set -euo pipefail

declare -A groups=(
    # The build, Qt with its own texts in Portuguese (the standard buttons, a field's edit
    # menu), the voice (espeak-ng with its pt-BR data), the room's MQTT client (libmosquitto),
    # the queue keeper's store (SQLite), the tickets' print queue (CUPS's client library), the
    # report's plots (Qt Charts, whose CMake files look for Qt's OpenGL ones) and the fonts
    # "Arial" resolves to.
    [program]="
        cmake ninja-build g++ pkg-config
        qt6-base-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
        libespeak-ng1 espeak-ng-data libespeak-ng-dev
        libmosquitto-dev libsqlite3-dev libcups2-dev
        fonts-liberation
    "
    # A virtual screen with a window manager, for a PC without a display (tools/run.sh) and
    # for the tests' real windows.
    [display]="
        xvfb xauth openbox x11-utils
    "
    # Screenshots and typing into real windows, and a PDF's page as a picture (pdftoppm); two
    # monitors side by side on a real X server (Xorg's dummy driver, set up with xrandr); an
    # audio server, its tools, and sox to measure recordings; a CUPS of the test's own with its
    # socket backend (port 9100) and lpadmin, for the tickets' print queue.
    [test]="
        x11-xkb-utils xdotool imagemagick poppler-utils
        cups netcat-openbsd
        xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
        pulseaudio pulseaudio-utils sox
    "
    # The MinGW-w64 cross compilers (posix threads), Wine to run what they make, the tools to
    # fetch and build Debian's sources of Qt, espeak-ng, OpenSSL and mosquitto, the host Qt
    # tools the cross Qt runs at build time, NSIS and zip for the packages, icoutils for the
    # executable's icon; Qt's texts in Portuguese, which the packages carry as they are (the
    # same on Windows); GStreamer's base plugins for Wine's audio conversion; unzip and xclip
    # for the tests, which unpack the portable zip and read what the program copies to the
    # clipboard.
    [windows]="
        mingw-w64 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
        wine wine64
        cmake ninja-build make perl pkg-config dpkg-dev xz-utils autoconf automake libtool
        qt6-base-dev qt6-base-dev-tools qt6-shadertools-dev qt6-shader-baker qt6-translations-l10n
        nsis zip icoutils
        gstreamer1.0-plugins-base fonts-liberation
        unzip xclip
    "
    # The broker and its tools, for the room's tests and for an office's server.
    [room]="
        mosquitto mosquitto-clients
    "
    # The Debian packages: dpkg-shlibdeps, their check, and a clean Debian 12 to install them
    # into for tests/linux/packages.sh (kept between runs as a zstd tarball).
    [linux]="
        dpkg-dev lintian debootstrap zstd
    "
)

wanted=("$@")
((${#wanted[@]})) || wanted=(program)
packages=()
for group in "${wanted[@]}"; do
    [[ -v groups[$group] ]] || { echo "setup.sh: grupo desconhecido: $group" >&2; exit 2; }
    read -r -a list <<<"$(echo ${groups[$group]})"
    packages+=("${list[@]}")
done

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Instalando pacotes do Debian: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
