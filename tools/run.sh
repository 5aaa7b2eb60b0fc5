#!/usr/bin/env bash
# Installs what is missing, builds Quorvel and starts it. Without a display it starts a
# virtual one (Xvfb with a window manager) and says how to look at it.
set -euo pipefail
source "$(dirname "$0")/prepare.sh"
if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=:42
    Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    sleep 0.5
    openbox >/dev/null 2>&1 &
    echo "Sem tela: Quorvel roda no display virtual $DISPLAY (veja com: DISPLAY=$DISPLAY import -window root tela.png)"
fi
exec build/quorvel
