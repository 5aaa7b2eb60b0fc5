#!/usr/bin/env bash
# The room's queue end to end, every piece real: a Mosquitto set up by tools/sala, the keeper
# (quorvel --fila), an issuing point (quorvel --emissor), two counters' consoles and the room's
# screen (quorvel --painel-sala), on a real X server (Xvfb with openbox) and a real audio server
# (a private PulseAudio whose null sink is recorded). The issuing point prints to a network
# printer stood in for by nc listening on 127.0.0.1, which records every byte it is sent.
#
# The issuing point issues three tickets with the receptionist's keys (two normal, one
# preferential); the consoles, pressing Alt+P, are given them in the law's order, the
# preferential one first, and nothing twice; the room's screen shows its kind under it and
# says it; a repeated call is kept, and the manager's report of the day, on the command line
# and in its window, counts it all. Pictures for docs/: the issuing window after three
# tickets, a console showing what waits, the screen with a preferential call.
#
#   bash tests/e2e/fila.sh <quorvel executable> <folder for the pictures and the recording>
set -uo pipefail

if (($# != 2)); then
    echo "usage: $0 <quorvel executable> <artifact folder>" >&2
    exit 2
fi
exe=$(readlink -f -- "$1")
mkdir -p -- "$2" && out=$(cd -- "$2" && pwd)
source "$(dirname "$0")/lib.sh"

require Xvfb openbox xdotool xprop xwininfo import convert pulseaudio pactl parec sox od awk paste mosquitto mosquitto_pub mosquitto_sub nc grep
[[ -x $exe ]] || die "the program $exe exists"
export PATH=$PATH:/usr/sbin:/sbin
command -v mosquitto_passwd >/dev/null || die "mosquitto_passwd is installed" "bash tools/setup.sh room installs it"

start_xvfb
start_pulseaudio fila
start_openbox
keep_recording() { [[ -s ${recording:-} ]] && sox "${record_format[@]}" "$recording" "$out/fila-recording.wav"; }
on_exit=keep_recording
record fila
start_room_broker Sala-Fila 2

# ---------------------------------------------------------------------------------------------
# The room's programs, each copied into a folder of its own with its QUORVEL.INI

# room_ini <user> [more lines]: the [Sala] section for one of the room's users.
room_ini() {
    printf '[Sala]\r\nServidor=127.0.0.1\r\nPorta=%s\r\nUsuario=%s\r\nSenha=%s\r\nNome=Sala-Fila\r\n' \
        "$broker_port" "$(room_user "$1")" "$(room_password "$1")"
    shift
    local line
    for line in "$@"; do printf '%s\r\n' "$line"; done
}
# place <folder> <user> [more lines]: the program and its QUORVEL.INI in that folder.
place() {
    mkdir -p "$1"
    cp "$exe" "$1/quorvel"
    local folder=$1
    shift
    room_ini "$@" >"$folder/QUORVEL.INI"
}
# The keeper's retained state, as any of the room's screens reads it.
queue_state() {
    mosquitto_sub -h 127.0.0.1 -p "$broker_port" -V mqttv5 -u "$(room_user painel)" -P "$(room_password painel)" \
        -t "quorvel/$room/fila/estado" -C 1 -W 2 2>/dev/null
}
waiting_is() {
    local state
    state=$(queue_state)
    why="the keeper's state: ${state:-none}"
    [[ $state == *"\"aguardando\":{$1}"* ]]
}
# The mapped window of process $1 titled exactly $2. Sets $found.
window_of() {
    found=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1)
    [[ -n $found ]]
}

place "$run/fila" fila "[Fila]" "Categorias=normal,preferencial,80+"
launch keeper "$run/keeper.log" bash -c "cd '$run/fila' && exec ./quorvel --fila"
check "quorvel --fila announces the room's queue: its retained state says nobody waits" \
    poll 10000 waiting_is '"80+":0,"normal":0,"preferencial":0'

start_room_panel "$run/painel" Sala-Fila || die "quorvel --painel-sala maps its window" "see quorvel-painel.log"
check "the room's screen fills the screen" poll 5000 room_screen_full

# The ticket printer: whatever reaches port $printer_port, in $run/printed.bin.
printer_port=$((20000 + RANDOM % 20000))
while port_open "$printer_port" || ((printer_port == broker_port)); do printer_port=$((20000 + RANDOM % 20000)); done
launch printer "$run/printed.bin" nc -lk 127.0.0.1 "$printer_port"
poll 3000 port_open "$printer_port" || die "the test printer listens on port $printer_port"
# Each ticket ends with the partial cut GS V 1.
cuts() { grep -a -o $'\x1dV\x01' "$run/printed.bin" 2>/dev/null | wc -l; }
cut_count_is() {
    why="$(cuts) tickets printed"
    (($(cuts) == $1))
}
place "$run/emissor" emissor1 "Emissor=1" "[Impressora]" "Tipo=rede" "Endereco=127.0.0.1:$printer_port" "Mensagem=Aguarde ser chamado no painel"
launch emissor "$run/emissor.log" bash -c "cd '$run/emissor' && exec ./quorvel --emissor"
poll 10000 window_of "${pid[emissor]}" "Quorvel - Emissão de Senhas" || die "quorvel --emissor maps a window titled \"Quorvel - Emissão de Senhas\""
issuer=$found
pass "quorvel --emissor maps a window titled \"Quorvel - Emissão de Senhas\""

declare -A console_of=()
for counter in 1 2; do
    place "$run/guiche$counter" "guiche$counter" "Guiche=$counter"
    launch "guiche$counter" "$run/guiche$counter.log" bash -c "cd '$run/guiche$counter' && exec ./quorvel"
    poll 10000 window_of "${pid[guiche$counter]}" "$QUORVEL_TITLE" || die "counter $counter's console is mapped"
    console_of[$counter]=$found
done
# Side by side, below the issuing window, as they would be on two desks.
xdotool windowmove "${console_of[1]}" 0 700 windowmove "${console_of[2]}" 760 700

# =============================================================================================
# Three tickets issued with the receptionist's keys

# issue <key> <last issued>: the key pressed on the issuing window; the keeper issues that ticket.
issue() {
    xdotool windowactivate --sync "$issuer" 2>/dev/null
    xdotool key --window "$issuer" "$1"
    poll 3000 issued "$2"
}
issued() {
    local state
    state=$(queue_state)
    why="the keeper's state: ${state:-none}"
    [[ $state == *"\"ultimaEmitida\":$1,"* ]]
}
check "F1 issues ticket 1 (normal)" issue F1 1
check "F1 again issues ticket 2 (normal)" issue F1 2
check "F2 issues ticket 3 (preferencial)" issue F2 3
check "the keeper counts two normal tickets and a preferential one waiting" waiting_is '"80+":0,"normal":2,"preferencial":1'
check "the three tickets are printed, each once" poll 5000 cut_count_is 3
# PC860, as the printer is told with ESC t 3: "PREFERENCIAL", and é (0x82) in "Ninguém à frente".
printed_right() {
    why="the printer got $(wc -c <"$run/printed.bin") bytes"
    grep -q -a $'\x1bt\x03' "$run/printed.bin" && grep -q -a 'PREFERENCIAL' "$run/printed.bin" &&
        grep -q -a $'Ningu\x82m' "$run/printed.bin" && grep -q -a 'Aguarde ser chamado no painel' "$run/printed.bin"
}
check "in the printer's code page: the kind, the accents, the office's line" printed_right
# A printer that does not answer the status request holds each job 0.3 s after its cut, and F5
# is not taken while the last ticket is still on its way.
reprint() {
    sleep 1
    xdotool windowactivate --sync "$issuer" 2>/dev/null
    xdotool key --window "$issuer" F5
    poll 3000 cut_count_is 4
}
check "F5 prints the last ticket once more" reprint
sleep 0.5
shot "$issuer" "$out/fila-emissor.png" && pass "the issuing window after three tickets (fila-emissor.png)"
shot "${console_of[1]}" "$out/fila-console.png" && pass "counter 1's console with what waits (fila-console.png)"

# =============================================================================================
# "Próximo" on the two consoles: the law's order, nothing twice

log_of() { cat "$run/guiche$1"/QUORVEL_LOG_*.TXT 2>/dev/null | cut -d'|' -f2 | tr -d '\r' | tr '\n' ' ' | sed 's/ $//'; }
logged() {
    why="counter $1's log: $(log_of "$1")"
    [[ $(log_of "$1") == "$2" ]]
}
# next <counter>: Alt+P on that counter's console.
next() {
    xdotool windowactivate --sync "${console_of[$1]}" 2>/dev/null
    xdotool key --window "${console_of[$1]}" alt+p
}

begin=$(recorded)
next 1
check "counter 1's Próximo calls the preferential ticket 3 first, though 1 and 2 are older" poll 3000 logged 1 "3"
# The TV is a screen of its own in the room: the other programs, on their own PCs, out of its way.
for window in $(for p in "${pid[guiche1]}" "${pid[guiche2]}" "${pid[emissor]}"; do xdotool search --onlyvisible --pid "$p"; done); do
    xdotool windowminimize --sync "$window"
done
check "the room's screen shows the call with \"PREFERENCIAL\" under it (fila-tv-preferencial.png)" \
    poll 5000 amber_in "$run/sala.png" "$current_box"
kind_box=$(full_hd 600 5100 9375 540)
white_under() { shot root "$run/sala.png" && (($(count "$run/sala.png" "$kind_box" "#FFFFFF") > 200)); }
check "white type under the number: the kind's caption" poll 3000 white_under
cp "$run/sala.png" "$out/fila-tv-preferencial.png"
preferential_start="" preferential_length=""
announced() {
    why="no sound within 3 s of the call"
    poll 3000 sound_after "$1" || return 1
    announced_start=$struck
    why="no end within 15 s"
    poll 15000 sound_end "$announced_start" || return 1
    announced_length=$((ended - announced_start))
    note="lasts $(as_seconds "$announced_length") s"
}
check "the screen announces it" announced "$begin"
preferential_length=${announced_length:-0}

next 2
check "counter 2's Próximo calls ticket 1, the oldest normal one" poll 3000 logged 2 "1"
sleep 0.5
next 1
check "counter 1's next Próximo calls ticket 2" poll 3000 logged 1 "3 2"
check "nobody waits any more" poll 3000 waiting_is '"80+":0,"normal":0,"preferencial":0'
next 2
sleep 1.5
check "with nobody waiting, counter 2's Próximo calls nothing" logged 2 "1"
shot "${console_of[2]}" "$out/fila-console-vazia.png" && pass "counter 2's console says nobody waits (fila-console-vazia.png)"

# =============================================================================================
# The voice says the kind: the same call of the same counter, with and without it, from a
# stand-in for counter 1's console, once the consoles are quiet; with it, the announcement is
# longer by about the word "preferencial".

# audible <from> <samples>: how much of that stretch of the recording sounds, in samples (its 50 ms
# windows above the null sink's digital silence). A slow speech synthesis may leave a pause
# between the chime and the words: counting what sounds does not care.
audible() { loudness "$1" $(($1 + $2)) | awk -v w="$record_window" '$2 > 1 { n++ } END { print n * w }'; }
# said <categoria>: counter 1's calls taken off the screen, then 3 called with that kind; sets
# $said_length, what sounds in the 12 s after the call (chime, pause and words).
said() {
    room_event 1 limpeza ""
    room_publish || return 1
    sleep 1
    room_event 1 chamada 3 "" "$1"
    local from
    from=$(recorded)
    room_publish || return 1
    why="the recording did not reach 12 s past the call"
    poll 16000 recorded_past $((from + record_rate * 12)) || return 1
    said_length=$(audible "$from" $((record_rate * 12)))
    note="$(as_seconds "$said_length") s of sound"
    ((said_length > record_rate * 3))
}
sleep 6
check "\"Senha três, preferencial, guichê um\" is announced" said preferencial
with_kind=${said_length:-0}
check "\"Senha três, guichê um\" is announced" said ""
without_kind=${said_length:-0}
said_preferential() {
    local d=$((with_kind - without_kind))
    why="$(as_seconds "$with_kind") s with the kind, $(as_seconds "$without_kind") s without"
    note=$why
    ((d > record_rate * 4 / 10 && d < record_rate * 5 / 2))
}
check "with the kind the announcement takes 0.4 to 2.5 s longer: the voice says it" said_preferential

# The narrow shape of the console keeps its menus whole beside what waits.
xdotool windowactivate --sync "${console_of[1]}" 2>/dev/null
xdotool key --window "${console_of[1]}" ctrl+b
sleep 1
shot "${console_of[1]}" "$out/fila-console-caixa.png" && pass "counter 1's console as a box (fila-console-caixa.png)"
xdotool key --window "${console_of[1]}" ctrl+s

# =============================================================================================
# The manager's report of the day, from the keeper's file while the keeper runs: on the command
# line for scripts, and its window

xdotool windowactivate --sync "${console_of[1]}" 2>/dev/null
xdotool key --window "${console_of[1]}" alt+r
today=$(date +%F)
report_csv() {
    (cd "$run/fila" && ./quorvel --relatorio --de "$today" --ate "$today" --csv "$run/relatorio.csv") \
        >"$run/relatorio.out" 2>&1
}
csv_has() { grep -q -a -F -x -- "$1"$'\r' "$run/relatorio.csv"; }
repeat_reported() {
    report_csv || { why=$(cat "$run/relatorio.out"); return 1; }
    why=$(grep -a '^Sala;Repetições;' "$run/relatorio.csv")
    csv_has "Sala;Repetições;1"
}
check "counter 1's Repetir of ticket 2 is kept by the keeper, and the report counts it" poll 5000 repeat_reported
day_reported() {
    why=$(cat "$run/relatorio.out")
    [[ $(head -c 3 "$run/relatorio.csv") == $'\xef\xbb\xbf' ]] && csv_has "Sala;Senhas emitidas;3" &&
        csv_has "Sala;Senhas chamadas;3" && csv_has "Sala;Senhas não chamadas;0" &&
        csv_has "Preferencial;Senhas emitidas;1" && grep -q -a "^$(date +%d/%m/%Y);3;Preferencial;1;.*;1;" "$run/relatorio.csv" &&
        grep -q "^Sala Sala-Fila, de .*: 3 senhas emitidas, 3 chamadas" "$run/relatorio.out"
}
check "quorvel --relatorio --csv: the day's three tickets, 3 the preferential one called by counter 1" day_reported
# The consoles stay on top of every window: out of the way of the manager's.
for window in "${console_of[1]}" "${console_of[2]}"; do xdotool windowminimize --sync "$window"; done
launch relatorio "$run/relatorio.log" bash -c "cd '$run/fila' && exec ./quorvel --relatorio"
check "quorvel --relatorio maps a window titled \"Quorvel - Relatório da Sala\"" \
    poll 10000 window_of "${pid[relatorio]}" "Quorvel - Relatório da Sala"
sleep 1
shot "$found" "$out/fila-relatorio.png" && pass "the report's window over the day (fila-relatorio.png)"
stop relatorio

# =============================================================================================
# The keeper gone: "Próximo" says so and the attendant types

stop keeper
typed_in_time() {
    xdotool windowactivate --sync "${console_of[2]}" 2>/dev/null
    xdotool type --window "${console_of[2]}" 77
    xdotool key --window "${console_of[2]}" Return
    poll 2000 logged 2 "1 77"
}
next 2
sleep 1.5
check "without its keeper, Próximo calls nothing" logged 2 "1"
check "a number typed and Enter is called all the same" typed_in_time
check "the consoles, the issuing point and the screen are still running" \
    bash -c "kill -0 ${pid[guiche1]} && kill -0 ${pid[guiche2]} && kill -0 ${pid[emissor]} && kill -0 ${pid[painel]}"
