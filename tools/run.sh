#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it from its portable folder,
# ${QUORVEL_FOLDER:-$HOME/Quorvel}. Without a display it starts a virtual one (Xvfb with a
# window manager), says how to look at it, and stops both when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${QUORVEL_FOLDER:-$HOME/Quorvel}
bash tools/install-program.sh "$folder"
# Qt wants a private runtime folder; a desktop session has one, a bare terminal may not.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    export XDG_RUNTIME_DIR=$(mktemp -d)
    chmod 700 "$XDG_RUNTIME_DIR"
fi

if [[ -z ${DISPLAY:-} ]]; then
    bash tools/setup.sh display
    runtime=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$runtime/display" 2>"$runtime/xvfb.log" </dev/null &
    xvfb=$!
    openbox_pid=""
    stop_display() {
        [[ -z $openbox_pid ]] || kill "$openbox_pid" 2>/dev/null
        kill "$xvfb" 2>/dev/null
        wait 2>/dev/null
        rm -rf "$runtime"
    }
    trap stop_display EXIT
    for _ in $(seq 50); do
        [[ -s $runtime/display ]] || ! kill -0 "$xvfb" 2>/dev/null && break
        sleep 0.1
    done
    if [[ ! -s $runtime/display ]]; then
        echo "Não foi possível abrir uma tela virtual (Xvfb):" >&2
        tail -n 5 "$runtime/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=:$(tr -d '[:space:]' <"$runtime/display")
    openbox >/dev/null 2>&1 &
    openbox_pid=$!
    # A window shown while the window manager is still taking over the screen may never be
    # managed: the program starts once openbox has announced itself on the root window.
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    for _ in $(seq 100); do
        wm_ready && break
        sleep 0.05
    done
    wm_ready ||
        echo "Aviso: o gerenciador de janelas (openbox) não respondeu em 5 s; o Quorvel abre mesmo assim." >&2
    echo "Sem tela: o Quorvel abre na tela virtual $DISPLAY (veja com: DISPLAY=$DISPLAY import -window root tela.png)"
fi
echo "Quorvel em $folder"
cd "$folder"
./quorvel
