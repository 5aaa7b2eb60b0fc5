#!/usr/bin/env bash
# "Tela Cheia" on a real X server with two monitors side by side: Xorg with its dummy video
# driver, two outputs of 1920 x 1080 (the second one at x = 1920), and openbox. The console
# opens on the first monitor; the full-screen panel must fill the second one exactly, leave
# the keyboard with the console, and come back to its window with Esc.
#
#   bash tests/e2e/two-screens.sh <quorvel executable> <folder for the screenshot>
set -uo pipefail
program=$1
out=$2
passed=0
failed=0
pass() { echo "ok - $1"; passed=$((passed + 1)); }
fail() { echo "not ok - $1${2:+ ($2)}"; failed=$((failed + 1)); }

run=$(mktemp -d)
chmod 700 "$run"
export XDG_RUNTIME_DIR=$run HOME=$run
pids=()
finish() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null
        wait "${pids[i]}" 2>/dev/null
    done
    rm -rf "$run"
}
trap finish EXIT

# poll <milliseconds> <command...>
poll() {
    local deadline=$(($(date +%s%3N) + $1))
    shift
    until "$@"; do
        (($(date +%s%3N) > deadline)) && return 1
        sleep 0.05
    done
}

cat >"$run/xorg.conf" <<'CONF'
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 3840 1080
    EndSubSection
EndSection
CONF
Xorg -displayfd 3 -noreset -nolisten tcp -config "$run/xorg.conf" -logfile "$run/xorg.log" 3>"$run/display" >/dev/null 2>&1 &
pids+=($!)
poll 10000 test -s "$run/display" || {
    echo "Xorg with the dummy driver did not start; its log:"
    tail -20 "$run/xorg.log" 2>/dev/null
    exit 1
}
export DISPLAY=:$(tr -d '[:space:]' <"$run/display")

# Two monitors of 1920 x 1080, side by side.
xrandr --newmode hd 173.00 1920 2048 2248 2576 1080 1083 1088 1120 -hsync +vsync
xrandr --addmode DUMMY0 hd
xrandr --addmode DUMMY1 hd
xrandr --output DUMMY0 --mode hd --pos 0x0 --output DUMMY1 --mode hd --pos 1920x0
[[ $(xrandr --listmonitors | head -1) == "Monitors: 2" ]] && pass "two monitors side by side" ||
    fail "two monitors side by side" "$(xrandr --listmonitors | tr '\n' ' ')"

openbox >/dev/null 2>&1 &
pids+=($!)
poll 5000 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" || fail "openbox runs"

cp "$program" "$run/quorvel"
(cd "$run" && exec ./quorvel >"$run/program.log" 2>&1) &
pids+=($!)
console_window() { console=$(xdotool search --onlyvisible --name '^Quorvel - 1\.1\.6$' 2>/dev/null | head -1); [[ -n $console ]]; }
poll 10000 console_window || {
    fail "the console opens"
    echo "$passed passed, $failed failed"
    exit 1
}
panel_window() { panel=$(xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | head -1); [[ -n $panel ]]; }
geometry_of() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x","y" "w"x"h}'; }
active_is_console() { [[ $(xdotool getactivewindow 2>/dev/null) == "$console" ]]; }

xdotool type 77
xdotool key Return
poll 5000 panel_window || fail "a call shows the panel"
poll 3000 active_is_console
windowed=$(geometry_of "$panel")
xdotool key ctrl+t
on_second() { [[ $(geometry_of "$panel") == "1920,0 1920x1080" ]]; }
poll 5000 on_second && pass "Tela Cheia: the panel fills the second monitor exactly (1920,0 1920x1080)" ||
    fail "Tela Cheia: the panel fills the second monitor exactly" "$(geometry_of "$panel")"
xprop -id "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN && pass "the panel is full screen for the window manager" ||
    fail "the panel is full screen for the window manager"
poll 3000 active_is_console && pass "the console keeps the keyboard" || fail "the console keeps the keyboard"
sleep 0.3
import -window root "$out/e2e-two-screens.png" 2>/dev/null

xdotool type 78
xdotool key Return
log_has_78() { grep -q '|78' "$run"/QUORVEL_LOG_*.TXT 2>/dev/null; }
poll 3000 log_has_78 && pass "calls go on from the console meanwhile" || fail "calls go on from the console meanwhile"

# Esc with the pointer on the panel brings back the window it was.
xdotool mousemove 2800 500
xdotool key Escape
back() { [[ $(geometry_of "$panel") == "$windowed" ]]; }
poll 5000 back && pass "Esc over the panel returns it to its window ($windowed)" ||
    fail "Esc over the panel returns it to its window" "$(geometry_of "$panel") instead of $windowed"

echo "$passed passed, $failed failed"
((failed == 0))
