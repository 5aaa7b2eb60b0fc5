#!/usr/bin/env bash
# A window manager that is still taking over the screen when the program shows its console, as
# when the program starts with the session or right after a virtual display: each time, on a
# fresh Xvfb, openbox and the program are started together, and the console must end up on
# the screen, managed by openbox (WM_STATE Normal, viewable).
#
#   bash tests/e2e/late-window-manager.sh <quorvel executable> <folder for the log>
set -uo pipefail
exe=$(readlink -f -- "$1")
mkdir -p -- "$2" && out=$(cd -- "$2" && pwd)
source "$(dirname "$0")/lib.sh"

require Xvfb openbox xdotool xprop xwininfo
starts=20

on_screen() {
    find_window "$QUORVEL_TITLE" normal || return 1
    [[ $(xwininfo -id "$found" | awk '/Map State/ { print $3 }') == IsViewable ]] &&
        xprop -id "$found" WM_STATE | grep -q Normal
}

shown=0
for ((start = 1; start <= starts; start++)); do
    rm -f "$run/display" # start_xvfb waits for this file to be written anew
    start_xvfb
    launch openbox /dev/null openbox
    app=$run/app$start
    mkdir -p "$app" && cp "$exe" "$app/quorvel"
    launch quorvel /dev/null bash -c "cd '$app' && exec ./quorvel"
    if poll 8000 on_screen; then
        shown=$((shown + 1))
    else
        echo "# start $start: the console is not on the screen"
    fi
    for name in quorvel openbox xvfb; do stop "$name"; done
    started=()
done
every() { ((shown == starts)) || { why="$shown of $starts"; false; }; }
check "$starts starts with the window manager still starting: the console is on the screen each time" every
