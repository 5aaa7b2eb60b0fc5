#!/usr/bin/env bash
# "Tela Cheia" on a real X server with two monitors side by side: Xorg with its dummy video
# driver, two outputs of 1920 x 1080 (the second one at x = 1920), and openbox. The console
# opens on the first monitor; the full-screen panel must fill the second one exactly, leave
# the keyboard with the console, and come back to its window with Esc.
#
#   bash tests/e2e/two-screens.sh <quorvel executable> <folder for the screenshot>
set -uo pipefail
exe=$(readlink -f -- "$1")
mkdir -p -- "$2" && out=$(cd -- "$2" && pwd)
source "$(dirname "$0")/lib.sh"

require Xorg xrandr openbox xdotool xprop xwininfo import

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
pid[xorg]=$!
started+=(xorg)
poll 10000 test -s "$run/display" || die "Xorg with the dummy driver starts" "$(tail -n 5 "$run/xorg.log" 2>/dev/null)"
export DISPLAY=:$(tr -d '[:space:]' <"$run/display")

# Two monitors of 1920 x 1080, side by side.
xrandr --newmode hd 173.00 1920 2048 2248 2576 1080 1083 1088 1120 -hsync +vsync
xrandr --addmode DUMMY0 hd
xrandr --addmode DUMMY1 hd
xrandr --output DUMMY0 --mode hd --pos 0x0 --output DUMMY1 --mode hd --pos 1920x0
two_monitors() { [[ $(xrandr --listmonitors | head -1) == "Monitors: 2" ]]; }
check "two monitors side by side" two_monitors

start_openbox
start_program "$run/app" || die "the console opens" "no window titled '$QUORVEL_TITLE'"
panel_window() { panel=$(xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | head -1); [[ -n $panel ]]; }
place_of() { geometry "$1" && echo "$gx,$gy ${gw}x$gh"; }

xdotool type 77
xdotool key Return
poll 5000 panel_window || die "a call shows the panel"
poll 3000 active_is "$console"
windowed=$(place_of "$panel")
xdotool key ctrl+t
on_second() { [[ $(place_of "$panel") == "1920,0 1920x1080" ]] || { why=$(place_of "$panel"); false; }; }
check "Tela Cheia: the panel fills the second monitor exactly (1920,0 1920x1080)" poll 5000 on_second
check "the panel is full screen for the window manager" full_screen
check "the console keeps the keyboard" poll 3000 active_is "$console"
sleep 0.3
shot root "$out/e2e-two-screens.png"

xdotool type 78
xdotool key Return
check "calls go on from the console meanwhile" poll 3000 log_has 78

# Esc with the pointer on the panel brings back the window it was.
xdotool mousemove 2800 500
xdotool key Escape
back() { [[ $(place_of "$panel") == "$windowed" ]] || { why="$(place_of "$panel") instead of $windowed"; false; }; }
check "Esc over the panel returns it to its window ($windowed)" poll 5000 back
