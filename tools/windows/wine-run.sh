#!/usr/bin/env bash
# Runs a program of the Windows build under Wine with the QT_ variables it was given, as the
# cross build's CMAKE_CROSSCOMPILING_EMULATOR: Wine keeps every QT_ variable of the Linux
# environment from Windows programs, and hands one on only when it is named WINEQT_...
set -euo pipefail
for name in $(compgen -e); do
    [[ $name == QT_* ]] && export "WINE$name=${!name}"
done
exec wine "$@"
