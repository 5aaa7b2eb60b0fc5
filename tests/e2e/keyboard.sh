#!/usr/bin/env bash
# The number field and the buttons typed at as a fast attendant types, on a real X server
# (Xvfb with openbox): the Brazilian ABNT2 layout with its dead keys, then the US layout. Every
# key goes through the real keyboard path (xdotool), and the day's log tells what was called.
#
#   bash tests/e2e/keyboard.sh <quorvel executable> <folder for screenshots>
set -uo pipefail
exe=$(readlink -f -- "$1")
mkdir -p -- "$2" && out=$(cd -- "$2" && pwd)
source "$(dirname "$0")/lib.sh"

require Xvfb openbox setxkbmap xdotool xprop xwininfo import
start_xvfb
start_openbox
start_program "$run/app" || die "the console opens" "no window titled '$QUORVEL_TITLE'"
check "the console has the keyboard" poll 2000 active_is "$console"

# The window manager's frame, as "WxH" of the whole window.
outer_size() { geometry "$(frame_of "$console")" && echo "${gw}x$gh"; }
size_is() { [[ $(outer_size) == "$1" ]] || { why="$(outer_size) instead of $1"; false; }; }
# The tickets logged so far, in order, are "$1".
logged() { [[ $(log_tickets) == "$1" ]] || { why="log: $(log_tickets)"; false; }; }

# ---------------------------------------------------------------------------------------------
# The slim bar right after start changes nothing; Box and back ends where it started.

sleep 0.3
start_size=$(outer_size)
xdotool key ctrl+s
sleep 0.5
check "Ctrl+S right after start keeps the console at $start_size" size_is "$start_size"
shot "$console" "$out/keyboard-slim.png"
xdotool key ctrl+b
box_size() { [[ $(outer_size) != "$start_size" ]]; }
poll 2000 box_size
shot "$console" "$out/keyboard-box.png"
xdotool key ctrl+s
check "Slim, Box, Slim ends at $start_size" poll 2000 size_is "$start_size"

# ---------------------------------------------------------------------------------------------
# ABNT2: dead keys compose accented letters that the field drops, keeping its digits.

setxkbmap -layout br || die "the Brazilian layout is loaded"
xdotool type --delay 20 89
xdotool key dead_acute a Return
check "br: 8, 9, ´, a, Enter calls 89 (the á is dropped, the digits stay)" poll 2000 logged "89"

panel_centred() {
    find_window Quorvel normal || return 1
    geometry "$(frame_of "$found")"
    local dx=$((gx + gw / 2 - 960)) dy=$((gy + gh / 2 - 540))
    why="frame at $gx,$gy ${gw}x$gh: its centre is $dx, $dy px from the screen's"
    ((dx * dx <= 1 && dy * dy <= 1))
}
check "the panel's whole window, frame included, stands in the middle of the screen" poll 3000 panel_centred
focus_console

xdotool type --delay 20 46
xdotool key dead_tilde space Return
check "br: 4, 6, ~, space, Enter calls 46" poll 2000 logged "89 46"
xdotool key dead_acute 7 Return
check "br: ´ then 7 types the 7: Enter calls 7" poll 2000 logged "89 46 7"

# ---------------------------------------------------------------------------------------------
# Access keys act at once: "55", Alt+C and "6" sent back to back call 55, then 6.

xdotool type --delay 0 55
xdotool key --delay 0 alt+c 6 Return
check "br: 5, 5, Alt+C, 6, Enter back to back call 55, then 6" poll 2000 logged "89 46 7 55 6"

# ---------------------------------------------------------------------------------------------
# Enter presses a focused button.

xdotool type --delay 20 30
xdotool key Tab Return
check "Enter on the focused \"Chamar\" calls 30" poll 2000 logged "89 46 7 55 6 30"
check "the keyboard is back in the number field" poll 1000 active_is "$console"
xdotool type --delay 20 31
xdotool key Tab Tab KP_Enter
sleep 0.3
check "keypad Enter on the focused \"Repetir\" repeats without calling" logged "89 46 7 55 6 30"
xdotool key Tab Tab Tab KP_Enter
check "keypad Enter on the focused \"Próximo\" calls 31" poll 2000 logged "89 46 7 55 6 30 31"

# ---------------------------------------------------------------------------------------------
# A cancelled ticket comes back selected: typing the right one replaces it.

for ticket in 1 2 3 4 17; do
    xdotool type --delay 10 "$ticket"
    xdotool key Return
done
poll 2000 logged "89 46 7 55 6 30 31 1 2 3 4 17"
xdotool key ctrl+z
xdotool type --delay 20 18
xdotool key Return
check "1, 2, 3, 4, 17, Ctrl+Z, 18, Enter calls 18, not 1718" poll 2000 logged "89 46 7 55 6 30 31 1 2 3 4 17 18"

# ---------------------------------------------------------------------------------------------
# The US layout: the same field, the same access keys.

setxkbmap -layout us || die "the US layout is loaded"
xdotool type --delay 0 2024
xdotool key --delay 0 Return 7 alt+c 5 Return
check "us: 2024 Enter, 7 Alt+C 5 Enter back to back call 2024, 7 and 5" poll 2000 logged "89 46 7 55 6 30 31 1 2 3 4 17 18 2024 7 5"

# ---------------------------------------------------------------------------------------------
# Not kept on top: a message box is an ordinary modal box, no longer above other windows.

xdotool key ctrl+n
poll 2000 not_above "$console"
xdotool mousemove --window "$console" 364 $((menubar + 40)) click 3
ordinary_message() {
    poll 3000 find_window Quorvel dialog || {
        why="no message box"
        return 1
    }
    local message=$found state
    state=$(xprop -id "$message" _NET_WM_STATE)
    why=$state
    xdotool key Escape
    poll 2000 gone "$message"
    [[ $state == *MODAL* && $state != *ABOVE* ]]
}
check "after \"Não\", the right click's message box is modal and not kept above" ordinary_message
check "closing the console ends the program with status 0 within 2 s" close_console_checked
