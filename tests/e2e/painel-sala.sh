#!/usr/bin/env bash
# The room's public screen end to end: the built program started as quorvel --painel-sala on a
# real X server (Xvfb with openbox) and a real audio server (a private PulseAudio whose null
# sink is recorded), in a room served by a real Mosquitto set up by tools/sala. The counters'
# consoles are stood in for by mosquitto_pub, each as its counter's user, publishing what a
# console publishes.
#
# Two counters call within 100 ms: the recording must hold two whole announcements, one after
# the other, each the one of its counter. Each announcement is first recorded alone, so that
# the two of the burst can be told apart and measured against it. Then the pictures of the
# screen for docs/: after calls from three counters, and with the broker stopped.
#
#   bash tests/e2e/painel-sala.sh <quorvel executable> <folder for the pictures and the recording>
set -uo pipefail

if (($# != 2)); then
    echo "usage: $0 <quorvel executable> <artifact folder>" >&2
    exit 2
fi
exe=$(readlink -f -- "$1")
mkdir -p -- "$2" && out=$(cd -- "$2" && pwd)
source "$(dirname "$0")/lib.sh"

require Xvfb openbox xdotool xprop xwininfo import convert pulseaudio pactl parec sox od awk paste mosquitto mosquitto_pub
[[ -x $exe ]] || die "the program $exe exists"
export PATH=$PATH:/usr/sbin:/sbin
command -v mosquitto_passwd >/dev/null || die "mosquitto_passwd is installed" "bash tools/setup.sh room installs it"

start_xvfb
start_pulseaudio sala
start_openbox
keep_recording() { [[ -s ${recording:-} ]] && sox "${record_format[@]}" "$recording" "$out/painel-sala-recording.wav"; }
on_exit=keep_recording
record sala
start_room_broker Sala-Teste 20

# ---------------------------------------------------------------------------------------------
# The screen's places at 1920 x 1080 beside those of lib.sh
fifth_box=$(full_hd 10560 5385 3855 975) # the fourth call before the current one

# =============================================================================================
# The room's screen

start_room_panel "$run/painel" Sala-Teste || die "quorvel --painel-sala maps a window titled \"Quorvel - Painel da Sala\"" \
    "see painel-sala-program.log"
pass "quorvel --painel-sala maps a window titled \"Quorvel - Painel da Sala\""
check "the room's screen fills the only screen (1920 x 1080)" poll 5000 room_screen_full
check "connected to the room, it shows no \"sem conexão\" mark" poll 10000 unmarked

flows() { (($(recorded) > record_rate * 6 / 10)); }
poll 8000 flows || die "the recording of the null sink flows" "$(tail -n 3 "$run/parec.log")"

# =============================================================================================
# Each counter's announcement alone, recorded to its end

# alone <counter> <ticket>: sets $alone_start and $alone_length (samples).
alone() {
    local published
    room_event "$1" chamada "$2"
    published=$(recorded)
    room_publish || return 1
    why="no sound within 2 s of the call of counter $1"
    poll 2000 sound_after "$published" || return 1
    alone_start=$struck
    why="no end within 15 s"
    poll 15000 sound_end "$alone_start" || return 1
    alone_length=$((ended - alone_start))
    note="counter $1: starts $(as_seconds $((alone_start - published))) s after the call, lasts $(as_seconds "$alone_length") s"
}
check "counter 3 calls 42 alone: chime and \"Senha quarenta e dois, guichê três\", recorded to its end" alone 3 42
start3=$alone_start length3=$alone_length
check "counter 17 calls 1743 alone: chime and \"Senha mil setecentos e quarenta e três, guichê dezessete\", recorded to its end" alone 17 1743
start17=$alone_start length17=$alone_length
apart() {
    local d=$((length17 - length3))
    why="$(as_seconds "$length3") s and $(as_seconds "$length17") s"
    (((d < 0 ? -d : d) > record_rate / 2))
}
check "the two announcements differ in length by more than 0.5 s, so that each can be told by its own" apart
# Both counters empty their calls, so that the same tickets are calls again.
for counter in 3 17; do
    room_event "$counter" limpeza ""
    room_publish || die "counter $counter's limpeza is published"
done
sleep 1

# =============================================================================================
# Both at once

room_event 3 chamada 42
event3=("$event_topic" "$event_payload")
room_event 17 chamada 1743
begin=$(recorded)
t0=$(now_ms)
room_publish &
p17=$!
event_counter=3 event_topic=${event3[0]} event_payload=${event3[1]}
room_publish &
p3=$!
wait "$p3" "$p17"
burst_ms=$(($(now_ms) - t0))
check "counters 3 and 17 call within 100 ms of each other (${burst_ms} ms from the first to both acknowledged)" test "$burst_ms" -lt 100

# The two announcements of the burst: $first_start $first_end $second_start $second_end.
two_in_turn() {
    why="no sound within 2 s of the calls"
    poll 2000 sound_after "$begin" || return 1
    first_start=$struck
    why="the first announcement has no end within 15 s"
    poll 15000 sound_end "$first_start" || return 1
    first_end=$ended
    why="no second announcement within 3 s of the end of the first"
    poll 3000 sound_after "$first_end" || return 1
    second_start=$struck
    why="the second announcement has no end within 15 s"
    poll 15000 sound_end "$second_start" || return 1
    second_end=$ended
    note="first $(as_seconds $((first_end - first_start))) s from $(as_seconds $((first_start - begin))) s, a silence of \
$(as_seconds $((second_start - first_end))) s, second $(as_seconds $((second_end - second_start))) s"
}
check "the recording holds two announcements, the second starting after the first has ended" two_in_turn

# Which counter an announcement is: the one whose lone announcement its speech sounds like
# (past the chime, which is the same for both). Sets $like3 and $like17.
chime_and_pause=$((record_rate * 29 / 10))
speech_of() { echo $(($1 + chime_and_pause)); }
whose() {
    local speech=$((length3 < length17 ? length3 : length17))
    speech=$((speech - chime_and_pause))
    like3=$(likeness "$(speech_of "$1")" "$(speech_of "$start3")" "$speech")
    like17=$(likeness "$(speech_of "$1")" "$(speech_of "$start17")" "$speech")
}
# whole <start> <end> <counter>: the announcement is that counter's, whole.
whole() {
    local length=$(($2 - $1)) expected=length$3 other=17
    [[ $3 == 17 ]] && other=3
    whose "$1"
    local mine=like$3 theirs=like$other
    why="$(as_seconds "$length") s (alone: $(as_seconds "${!expected}") s); like counter 3's: $like3, like counter 17's: $like17"
    note=$why
    local d=$((length - ${!expected}))
    (((d < 0 ? -d : d) <= record_rate / 10)) && holds "${!mine} > 0.8 && ${!mine} > ${!theirs} + 0.3"
}
if [[ -n ${second_end:-} ]]; then
    whose "$first_start"
    if holds "$like3 > $like17"; then first=3 second=17; else first=17 second=3; fi
    check "the first announcement is counter $first's, whole: as long as alone (±0.1 s), its speech like it (correlation above 0.8, and 0.3 above the other's)" \
        whole "$first_start" "$first_end" "$first"
    check "the second announcement is counter $second's, whole: as long as alone (±0.1 s), its speech like it (correlation above 0.8, and 0.3 above the other's)" \
        whole "$second_start" "$second_end" "$second"
fi

# =============================================================================================
# Pictures for docs/: three counters, then the broker stopped

for call in "3 44" "17 45" "5 7 MARIA DA SILVA"; do
    read -r counter ticket client <<<"$call"
    room_event "$counter" chamada "$ticket" "$client"
    room_publish || die "counter $counter's call of $ticket is published"
done
check "the screen shows five calls of three counters (painel-sala.png)" poll 5000 amber_in "$run/sala.png" "$fifth_box"
cp "$run/sala.png" "$out/painel-sala.png"
check "connected, the screen carries no mark" unmarked
stop mosquitto
check "the broker stopped: the screen shows its \"sem conexão\" mark within 10 s (painel-sala-sem-conexao.png)" poll 10000 marked
cp "$run/mark.png" "$out/painel-sala-sem-conexao.png"
check "the calls stay on the screen without its broker" amber_in "$run/sala.png" "$current_box"
check "the room's screen is still running" alive "${pid[painel]}"
