#!/usr/bin/env bash
# A Windows console in a room of counters: the portable zip's quorvel.exe under Wine, set up as
# counter 1, calls into the room's screen (the Linux build as quorvel --painel-sala) through a
# real Mosquitto set up by tools/sala, all on one Xvfb with openbox. What crosses the broker is
# read there too, as the room's screen user.
#
#   bash tests/windows/room.sh <quorvel (the Linux build)> <cross build folder> <dist folder> <folder for screenshots>
set -uo pipefail

if (($# != 4)); then
    echo "usage: $0 <quorvel executable> <cross build folder> <dist folder> <artifact folder>" >&2
    exit 2
fi
exe=$(readlink -f -- "$1")
cross=$(readlink -f -- "$2")
dist=$(readlink -f -- "$3")
mkdir -p -- "$4" && out=$(cd -- "$4" && pwd)
source "$(dirname "$0")/../e2e/lib.sh"

require Xvfb openbox xdotool xprop xwininfo import convert compare pulseaudio pactl mosquitto mosquitto_pub mosquitto_sub unzip wine
[[ -x $exe ]] || die "the program $exe exists"
export PATH=$PATH:/usr/sbin:/sbin
command -v mosquitto_passwd >/dev/null || die "mosquitto_passwd is installed" "bash tools/setup.sh room installs it"
version=$(sed -n 's/^QUORVEL_PACKAGE_VERSION=//p' "$cross/quorvel-version.txt")
zip=$dist/Quorvel-$version-windows-x64.zip
[[ -n $version && -f $zip ]] || die "the portable zip of the build's version is in $dist" "version '$version'"

start_xvfb
start_pulseaudio sala
start_openbox
start_room_broker Sala-Windows 2
room_listen "quorvel/$room/guiche/1/#"

# =============================================================================================
# The room's screen, and how it shows counter 1 calling 42

start_room_panel "$run/painel" "$room" 0 || die "quorvel --painel-sala maps a window titled \"Quorvel - Painel da Sala\"" \
    "see room-program.log"
pass "quorvel --painel-sala maps a window titled \"Quorvel - Painel da Sala\""
check "the room's screen fills the screen" poll 5000 room_screen_full
check "the room's screen is connected: no \"sem conexão\" mark" poll 10000 unmarked

# The picture to match is the screen's own, of the same call published as counter 1's console
# publishes it; then the counter's calls are cleared, so that the Windows console's call is new.
room_event 1 chamada 42
room_publish || die "counter 1's call of 42 is published with mosquitto_pub"
reference_id=${room_console[1]}
heard_reference() { grep -qF "$event_payload" "$room_heard" 2>/dev/null; }
check "mosquitto_sub, as the room's screen user, hears counter 1's events" poll 5000 heard_reference
both_boxes_amber() { amber_in "$run/reference.png" "$current_box" && (($(count "$run/reference.png" "$current_counter_box" "$amber") > 500)); }
poll 5000 both_boxes_amber || die "the room's screen shows counter 1's 42 published with mosquitto_pub"
convert "$run/reference.png" -crop "$current_box" +repage "$run/reference-ticket.png"
convert "$run/reference.png" -crop "$current_counter_box" +repage "$run/reference-counter.png"
room_event 1 limpeza ""
room_publish || die "counter 1's limpeza is published"
poll 5000 eval '! amber_in "$run/cleared.png" "$current_box"' || die "the limpeza empties the current call's box"

# =============================================================================================
# The Windows console of counter 1

unzip -q "$zip" -d "$run/office" || die "the zip unpacks"
printf '[Sala]\r\nServidor=127.0.0.1\r\nPorta=%s\r\nUsuario=%s\r\nSenha=%s\r\nNome=%s\r\nGuiche=1\r\n' \
    "$broker_port" "$(room_user guiche1)" "$(room_password guiche1)" "$room" >"$run/office/Quorvel/QUORVEL.INI"
start_wine
start_windows_program "$run/office/Quorvel" || die "the console window is mapped" "no window titled '$QUORVEL_TITLE'"
pass "quorvel.exe maps its console, titled \"$QUORVEL_TITLE\""
check "the console has the keyboard" focus_console

xdotool key 4 2 Return
check "4, 2, Enter: the console's own log has the call (hh:mm:ss|42)" poll 5000 log_has 42
console_id=""
windows_call() {
    local line
    line=$(grep "^quorvel/$room/guiche/1/eventos " "$room_heard" | grep -vF "$reference_id" | tail -n 1)
    why="heard from the console: ${line:-nothing}"
    [[ $line == *'"tipo":"chamada"'* && $line == *'"senha":"42"'* && $line == *'"guiche":1,'* ]] || return 1
    console_id=$(sed -n 's/.*"id":"\([^"]*\)".*/\1/p' <<<"$line")
    note="quorvel.exe's id: $console_id"
}
check "through the broker: quorvel/$room/guiche/1/eventos carries the console's \"chamada\" of \"42\"" poll 10000 windows_call
windows_state() {
    why="retained states: $(grep "^quorvel/$room/guiche/1/estado " "$room_heard" | tr '\n' ' ')"
    grep "^quorvel/$room/guiche/1/estado " "$room_heard" | grep -F "\"id\":\"$console_id\"" | grep -qF '"senha":"42"'
}
check "and its retained state on quorvel/$room/guiche/1/estado lists 42" poll 5000 windows_state

# ---------------------------------------------------------------------------------------------
# The console's menu item, which tells the room's state: Configurações, the third title of
# the menu bar, opened with a click as the attendant opens it.

# menu_row <picture>: opens Configurações, pictures its last item (Sala...) into the file and
# closes it again. Sets $row_width, the width of the item's text in pixels.
menu_row() {
    local popup=""
    row_width=0
    xdotool mousemove --window "$console" 140 $((menubar / 2)) click 1
    poll 3000 eval 'popup=$(popups "quorvel\.exe" | head -n 1); [[ -n $popup ]]' || {
        why="no menu opened"
        return 1
    }
    geometry "$popup"
    shot "$popup" "$run/menu.png" || return 1
    convert "$run/menu.png" -crop "$((gw - 4))x22+2+$((gh - 24))" +repage "$1"
    row_width=$(convert "$1" -colorspace gray -threshold 50% -negate -trim -format %w info:)
    xdotool key Escape
    poll 2000 gone "$popup"
}
connected_item() {
    menu_row "$run/item-connected.png" || return 1
    why="the item's text is $row_width px wide"
    ((row_width > 40))
}
check "the console's Configurações menu has its room item" connected_item
connected_width=$row_width
convert "$run/menu.png" "$out/windows-room-menu.png"
cp "$run/item-connected.png" "$out/windows-room-item.png"

# =============================================================================================
# The room's screen shows the call: brought to the front (openbox raises a full-screen window
# that has the focus above every other), its picture must match the reference's, pixel for
# pixel, in the current call's ticket and counter.

xdotool windowactivate "$room_panel"
same_call() {
    local ticket counter
    shot root "$run/screen.png" || return 1
    convert "$run/screen.png" -crop "$current_box" +repage "$run/ticket.png"
    convert "$run/screen.png" -crop "$current_counter_box" +repage "$run/counter.png"
    ticket=$(compare -metric AE "$run/ticket.png" "$run/reference-ticket.png" null: 2>&1)
    counter=$(compare -metric AE "$run/counter.png" "$run/reference-counter.png" null: 2>&1)
    why="pixels unlike the reference's: $ticket in the ticket, $counter in the counter"
    [[ $ticket == 0 && $counter == 0 ]]
}
check "the room's screen shows 42 with \"GUICHÊ 1\" as its current call (windows-room.png)" poll 5000 same_call
cp "$run/screen.png" "$out/windows-room.png"
check "the room's screen is still connected" unmarked

# =============================================================================================
# Without its broker the console's item changes. The item has three texts, "(conectada)",
# "(sem conexão)" and "(configuração incompleta)", and only the last is wider than the second
# and does not follow the broker: an item that turns wider now read "(conectada)" before.

xdotool windowactivate "$console"
poll 3000 active_is "$console" || die "the console takes the focus back"
stop mosquitto
disconnected_item() {
    menu_row "$run/item-disconnected.png" || return 1
    why="the item's text was $connected_width px wide, is $row_width px"
    note=$why
    ((row_width > connected_width + 5))
}
check "the broker stopped, the console's item turns wider: it read \"Sala... (conectada)\", now \"Sala... (sem conexão)\"" \
    poll 10000 disconnected_item
cp "$run/menu.png" "$out/windows-room-menu-offline.png"
check "quorvel.exe is still running" alive "$qpid"
