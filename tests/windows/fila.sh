#!/usr/bin/env bash
# The room's queue from Windows: the portable zip's quorvel.exe under Wine as an issuing point
# (quorvel.exe --emissor) and as counter 1's console, against the Linux build as the room's
# keeper (quorvel --fila) and a real Mosquitto set up by tools/sala, all on one Xvfb with
# openbox. What crosses the broker is read there too, as the room's screen user.
#
#   bash tests/windows/fila.sh <quorvel (the Linux build)> <cross build folder> <dist folder> <folder for screenshots>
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

require Xvfb openbox xdotool xprop xwininfo import convert pulseaudio pactl mosquitto mosquitto_pub mosquitto_sub unzip wine
[[ -x $exe ]] || die "the program $exe exists"
export PATH=$PATH:/usr/sbin:/sbin
command -v mosquitto_passwd >/dev/null || die "mosquitto_passwd is installed" "bash tools/setup.sh room installs it"
version=$(sed -n 's/^QUORVEL_PACKAGE_VERSION=//p' "$cross/quorvel-version.txt")
zip=$dist/Quorvel-$version-windows-x64.zip
[[ -n $version && -f $zip ]] || die "the portable zip of the build's version is in $dist" "version '$version'"

start_xvfb
start_pulseaudio fila
start_openbox
start_room_broker Sala-Windows 2
room_listen "quorvel/$room/#"

ini() {
    printf '[Sala]\r\nServidor=127.0.0.1\r\nPorta=%s\r\nUsuario=%s\r\nSenha=%s\r\nNome=%s\r\n%s' \
        "$broker_port" "$(room_user "$1")" "$(room_password "$1")" "$room" "${2:-}"
}

# The keeper, on the room's Linux server.
mkdir -p "$run/fila"
cp "$exe" "$run/fila/quorvel"
ini fila >"$run/fila/QUORVEL.INI"
launch keeper "$run/keeper.log" bash -c "cd '$run/fila' && exec ./quorvel --fila"
announced() { grep -q "^quorvel/$room/fila/estado " "$room_heard" 2>/dev/null; }
check "quorvel --fila announces the room's queue" poll 10000 announced

# Two offices unpacked from the portable zip: the reception's and counter 1's.
for office in emissor guiche1; do
    mkdir -p "$run/$office"
    unzip -q "$zip" -d "$run/$office" || die "the zip unpacks"
done
ini emissor1 $'Emissor=1\r\n' >"$run/emissor/Quorvel/QUORVEL.INI"
ini guiche1 $'Guiche=1\r\n' >"$run/guiche1/Quorvel/QUORVEL.INI"
start_wine

(cd "$run/emissor/Quorvel" && exec wine quorvel.exe --emissor) >>"$run/emissor.log" 2>&1 </dev/null &
pid[emissor]=$!
started+=(emissor)
poll 30000 find_window "Quorvel - Emissão de Senhas" normal || die "quorvel.exe --emissor maps a window titled \"Quorvel - Emissão de Senhas\""
issuer=$found
pass "quorvel.exe --emissor maps a window titled \"Quorvel - Emissão de Senhas\""

issued() {
    local state
    state=$(grep "^quorvel/$room/fila/estado " "$room_heard" | tail -n 1)
    why="the keeper's last state: ${state:-none}"
    [[ $state == *"\"ultimaEmitida\":$1,"* ]]
}
press_on_issuer() {
    xdotool windowactivate --sync "$issuer" 2>/dev/null
    xdotool key --window "$issuer" "$1"
    poll 5000 issued "$2"
}
# The keeper's state reaches the window first: its buttons are enabled only then.
check "F1 on the Windows issuing window issues ticket 1" poll 20000 press_on_issuer F1 1
check "F2 issues ticket 2, preferential" press_on_issuer F2 2
sleep 1
shot "$issuer" "$out/windows-fila-emissor.png" && pass "the Windows issuing window after two tickets (windows-fila-emissor.png)"

start_windows_program "$run/guiche1/Quorvel" || die "the console window is mapped" "no window titled '$QUORVEL_TITLE'"
pass "quorvel.exe maps counter 1's console"
check "the console has the keyboard" focus_console
called_preferential() {
    local line
    line=$(grep "^quorvel/$room/guiche/1/eventos " "$room_heard" | tail -n 1)
    why="heard from the console: ${line:-nothing}"
    [[ $line == *'"senha":"2"'* && $line == *'"categoria":"preferencial"'* ]]
}
next_called() {
    xdotool key --window "$console" alt+p
    poll 5000 called_preferential
}
# A console knows of the queue once the keeper's retained state has come to it.
check "Alt+P on the Windows console calls the preferential ticket 2 first, with its kind in the room's event" \
    poll 20000 next_called
check "the console's own log has the call (hh:mm:ss|2)" poll 3000 log_has 2
shot "$console" "$out/windows-fila-console.png" && pass "the Windows console after its call (windows-fila-console.png)"
check "the keeper, the issuing window and the console are still running" \
    bash -c "kill -0 ${pid[keeper]} && kill -0 ${pid[emissor]} && kill -0 $qpid"
