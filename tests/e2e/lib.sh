# Shared by the end-to-end scripts: results, processes started and stopped by id, the X and
# audio servers, windows and pictures, and the program itself. Sourced after setting $exe (the
# program to run) and $out (the folder for pictures and recordings); the expected console
# title comes from the build as $QUORVEL_TITLE.
#
# Each check prints "ok - ..." or "not ok - ..."; the script ends with "N passed, M failed"
# and a non-zero exit when a check failed. Every process started here is stopped by its id
# on the way out, even on failure.

: "${QUORVEL_TITLE:?the build gives the console title as QUORVEL_TITLE}"

# ---------------------------------------------------------------------------------------------
# Results

passed=0
failed=0
why=""  # set by a check function to explain a failure
note="" # set by a check function to report what it measured

pass() {
    echo "ok - $1"
    passed=$((passed + 1))
}
fail() {
    echo "not ok - $1"
    failed=$((failed + 1))
    [[ -z ${2:-} ]] || echo "#   $2"
    program_death
}
# check "<what>" <command...>: the command decides; it may explain a failure in $why and
# report its measures in $note.
check() {
    local what=$1
    shift
    why=""
    note=""
    if "$@"; then
        pass "$what"
        [[ -z $note ]] || echo "#   $note"
    else
        fail "$what" "$why"
    fi
}
# A step the rest cannot do without.
die() {
    fail "$1" "${2:-}"
    exit 1
}
# Arithmetic on decimals.
calc() { awk "BEGIN { print $* }"; }
holds() { awk "BEGIN { exit !($*) }"; }

# ---------------------------------------------------------------------------------------------
# Processes: all started here, kept by id, stopped by id in the reverse order on the way out.

run=$(mktemp -d /tmp/quorvel-e2e.XXXXXX)
chmod 700 "$run"
declare -A pid=() # running, by name
declare -a started=() # names, in the order started
# For a process that a signal alone does not stop whole, the command that stops it, by name;
# it fails when something of the process is left running.
declare -A stopper=()

alive() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}
dead() { ! alive "$1"; }

now_ms() {
    local t=${EPOCHREALTIME/[.,]/}
    echo $((t / 1000))
}

# poll <milliseconds> <command...>: runs the command every 50 ms until it succeeds; fails when
# the time is up.
poll() {
    local deadline=$(($(now_ms) + $1))
    shift
    until "$@"; do
        (($(now_ms) < deadline)) || return 1
        sleep 0.05
    done
}

# launch <name> <output file> <command...>
launch() {
    local name=$1 output=$2
    shift 2
    "$@" >"$output" 2>>"$run/$name.log" </dev/null &
    pid[$name]=$!
    started+=("$name")
}

# Ends one of our processes, politely first, and reaps it; fails when any of it is left.
stop() {
    local p=${pid[$1]:-} leftover=0
    [[ -n $p ]] || return 0
    [[ -z ${stopper[$1]:-} ]] || ${stopper[$1]} || leftover=1
    if alive "$p"; then
        kill -TERM "$p" 2>/dev/null
        poll 3000 dead "$p" || kill -KILL "$p" 2>/dev/null
    fi
    wait "$p" 2>/dev/null
    unset "pid[$1]"
    alive "$p" && leftover=1
    return "$leftover"
}

# Run on exit: a script may set `on_exit` to a function of its own, run once everything is
# stopped.
on_exit=""
finish() {
    local status=$? i name left=()
    trap - EXIT INT TERM HUP
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        name=${started[i]}
        stop "$name" || left+=("$name")
    done
    if ((${#left[@]})); then
        fail "every process started is stopped" "still running: ${left[*]}"
    elif ((${#started[@]})); then
        pass "every process started (${started[*]}) is stopped: nothing is left running"
    fi
    [[ -z $on_exit ]] || $on_exit
    cat "$run"/quorvel*.log >"$out/$(basename "$0" .sh)-program.log" 2>/dev/null
    rm -rf -- "$run"
    echo "$passed passed, $failed failed"
    ((failed == 0 && status == 0)) || exit 1
    exit 0
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

# require <tool...>: each on the PATH, or the script stops here.
require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || die "$tool is installed" "bash tools/setup.sh program display test installs it"
    done
}

# A private world: its own runtime folder and home, so that no other X or audio server is used.
export XDG_RUNTIME_DIR=$run HOME=$run/home
mkdir -m 700 "$HOME"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY PULSE_SINK QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_STYLE_OVERRIDE QT_IM_MODULE

# ---------------------------------------------------------------------------------------------
# Servers

# Xvfb 1920 x 1080, on a display number it picks itself; sets DISPLAY.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$run/display" 2>"$run/xvfb.log" </dev/null &
    pid[xvfb]=$!
    started+=(xvfb)
    display_ready() { [[ -s $run/display ]]; }
    poll 5000 display_ready || die "Xvfb starts" "$(tail -n 3 "$run/xvfb.log")"
    DISPLAY=:$(tr -d '[:space:]' <"$run/display")
    export DISPLAY
}

start_openbox() {
    launch openbox /dev/null openbox
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    poll 5000 wm_ready || die "openbox starts" "$(tail -n 3 "$run/openbox.log")"
}

# A private PulseAudio whose null sink $1 is the default output.
start_pulseaudio() {
    export PULSE_SERVER=unix:$run/pulse/native PULSE_CLIENTCONFIG=$run/pulse-client.conf
    echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
    launch pulseaudio /dev/null pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --load=module-native-protocol-unix --load="module-null-sink sink_name=$1" --load=module-always-sink
    audio_ready() { pactl info >/dev/null 2>&1; }
    poll 5000 audio_ready || die "PulseAudio starts" "$(tail -n 3 "$run/pulseaudio.log")"
    pactl set-default-sink "$1" || die "the null sink is the default output"
}

# ---------------------------------------------------------------------------------------------
# Windows and pictures

found=""
# The mapped window titled exactly $1, of the kind $2 (normal or dialog). Sets $found.
find_window() {
    local id
    found=""
    for id in $(xdotool search --onlyvisible --name "^${1//./\\.}\$" 2>/dev/null); do
        [[ $(xdotool getwindowname "$id") == "$1" ]] || continue
        if xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q DIALOG; then
            [[ $2 == dialog ]] && found=$id
        else
            [[ $2 == normal ]] && found=$id
        fi
    done
    [[ -n $found ]]
}
no_window() { ! find_window "$@"; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
gone() { ! viewable "$1"; }
# The program's pop-up (override-redirect) windows on show: menus, context menus. Its window
# class is quorvel, or quorvel.exe under Wine.
popups() {
    local id
    for id in $(xdotool search --onlyvisible --class "^${1:-quorvel}\$" 2>/dev/null); do
        xwininfo -id "$id" | grep -q 'Override Redirect State: yes' && echo "$id"
    done
}
no_popup() { [[ -z $(popups) ]]; }
popup_count_is() { (($(popups | wc -l) == $1)); }
above() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
not_above() { ! above "$1"; }
active_is() { (($(xdotool getactivewindow 2>/dev/null || echo 0) == $1)); }
# Whether window $1 is stacked above window $2 (the window manager's list runs bottom to top).
stacked_above() {
    local w i=0 upper=-1 lower=-1
    for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,//g'); do
        ((w == $1)) && upper=$i
        ((w == $2)) && lower=$i
        i=$((i + 1))
    done
    ((lower >= 0 && upper > lower))
}

# Sets gx gy gw gh to the window's place and size on the screen.
geometry() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    gx=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    gy=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    gw=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
    gh=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
}
# The window manager's frame around a client window.
frame_of() {
    local id=$1 parent root
    root=$(xwininfo -root | awk '/Window id/ { print $4 }')
    while parent=$(xwininfo -children -id "$id" 2>/dev/null | awk '/Parent window id/ { print $4 }') && ((parent != root)); do
        id=$parent
    done
    echo "$id"
}
# A real click on the close button at the right end of a window's title bar.
click_close_button() {
    local top
    top=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | awk -F'[=,]' '{ print $4 + 0 }')
    geometry "$(frame_of "$1")"
    xdotool mousemove $((gx + gw - 12)) $((gy + top / 2)) click 1
}

# shot <window|root> <picture>. import waits for a click to choose a window when the one named
# is gone, so a vanished window is refused first and import is given a time limit.
shot() {
    [[ $1 == root ]] || viewable "$1" || return 1
    timeout 10 import -window "$1" "$2" 2>/dev/null
}

# count <picture> <WxH+X+Y> <colour>: how many pixels of exactly that colour the rectangle has.
count() { convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:round(mean*w*h)]' info:; }
pixel() { convert "$1" -format "%[hex:p{$2}]" info:; }
navy='#003366'
amber='#FFCC00'

# ---------------------------------------------------------------------------------------------
# The program

log_text() { cat "$app"/QUORVEL_LOG_*.TXT 2>/dev/null; }
log_has() { grep -q "|$1"$'\r$' "$app"/QUORVEL_LOG_*.TXT 2>/dev/null; }
# The tickets of the log, in order, on one line.
log_tickets() { log_text | cut -d'|' -f2 | tr -d '\r' | tr '\n' ' ' | sed 's/ $//'; }

# Under the first failure after the program has ended on its own: how it ended, and where,
# when it left a core and gdb is at hand.
program_death() {
    local p=${pid[quorvel]:-} status core
    [[ -n $p ]] && ! alive "$p" || return 0
    wait "$p"
    status=$?
    unset "pid[quorvel]"
    if ((status > 128)); then
        echo "#   the program is no longer running: killed by SIG$(kill -l $((status - 128)))"
    else
        echo "#   the program is no longer running: exit status $status"
    fi
    for core in "$app"/core*; do
        [[ -f $core ]] || continue
        echo "#   it left $core"
        command -v gdb >/dev/null &&
            gdb -q -batch -ex bt "$app/quorvel" "$core" 2>/dev/null | grep '^#' | awk '!seen[$0]++' | head -n 20 | sed 's/^/#     /'
    done
}

# start_program <folder> [logo]: a copy of the program in that folder (with the logo as
# LOGO.JPG), started there. Sets $app, $qpid and, once its console is mapped, $console and
# $menubar (the height of its menu bar).
start_program() {
    app=$1
    mkdir -p "$app"
    cp "$exe" "$app/quorvel"
    [[ -z ${2:-} ]] || cp "$2" "$app/LOGO.JPG"
    # Core dumps on, so that a crash can be told apart and shown.
    (cd "$app" && ulimit -c unlimited 2>/dev/null; exec ./quorvel) >>"$run/quorvel.log" 2>&1 </dev/null &
    pid[quorvel]=$!
    started+=(quorvel)
    qpid=$!
    await_console 10000
}

# await_console <milliseconds>: the console mapped within that time; sets $console and $menubar
# (the height of its menu bar).
await_console() {
    poll "$1" find_window "$QUORVEL_TITLE" normal || return 1
    console=$found
    geometry "$console"
    menubar=$((gh - 85)) # the console's client area is 85 px high below its menu bar
}

# Gives the keyboard to the console: it should have it already; else a click in the number
# field, as the attendant would.
focus_console() {
    poll 1000 active_is "$console" && return 0
    xdotool mousemove --window "$console" 300 $((menubar + 40)) click 1
    poll 2000 active_is "$console"
}

# Whether the panel $panel is full screen for the window manager.
full_screen() { xprop -id "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }

# A click in the middle of the panel $panel, as a person makes it: the pointer there, then a
# moment later the click (Windows decides at the click whether it activates the window).
click_panel() {
    geometry "$panel"
    xdotool mousemove $((gx + gw / 2)) $((gy + gh / 2))
    sleep 0.3
    xdotool click 1
}

# restore_question <milliseconds> [picture]: Ctrl+R's question, titled "Quorvel", comes within
# that time with the keyboard (pictured, when asked) and Enter answers it.
restore_question() {
    poll "$1" find_window Quorvel dialog || {
        why="no dialog titled 'Quorvel' mapped"
        return 1
    }
    local question=$found
    [[ -z ${2:-} ]] || shot "$(frame_of "$question")" "$2"
    poll 2000 active_is "$question"
    xdotool key Return
    why="the question stayed open"
    poll 2000 gone "$question"
}

# Closes the console with its close button; the program must end with status 0 within 2 s.
close_console_checked() {
    local start status
    start=$(now_ms)
    click_close_button "$console"
    if ! poll 2000 dead "$qpid"; then
        why="still running $(($(now_ms) - start)) ms after the click"
        stop quorvel
        return 1
    fi
    [[ -n ${pid[quorvel]:-} ]] || {
        why="it had ended before"
        return 1
    }
    wait "$qpid"
    status=$?
    unset "pid[quorvel]"
    why="exit status $status"
    note="ended $(($(now_ms) - start)) ms after the click"
    ((status == 0))
}

# ---------------------------------------------------------------------------------------------
# A recording of what the program plays, for the scripts that listen to it: a null sink's
# monitor, 16-bit mono at 44100 Hz. Places in it are sample numbers.

record_rate=44100
record_window=2205 # 50 ms: the windows in which loudness is measured
record_format=(-t raw -r "$record_rate" -e signed -b 16 -c 1)

# record <sink>: records the sink into $recording until the script ends.
record() {
    recording=$run/recording.raw
    launch parec "$recording" parec --raw --format=s16le --rate="$record_rate" --channels=1 --latency-msec=20 -d "$1.monitor"
}
recorded() { echo $(($(stat -c %s "$recording" 2>/dev/null || echo 0) / 2)); }
recorded_past() { (($(recorded) >= $1)); }
as_seconds() { awk -v n="$1" -v r="$record_rate" 'BEGIN { printf "%.2f", n / r }'; }

# loudness <from> [to]: "<first sample> <RMS>" for each whole 50 ms window from sample $1 to
# sample $2 (or to the end of the recording).
loudness() {
    local from=$(($1 > 0 ? $1 : 0)) to=${2:-$(recorded)} n
    n=$(((to - from) / record_window))
    ((n > 0)) || return 0
    sox "${record_format[@]}" "$recording" -t raw - trim "${from}s" "$((n * record_window))s" | od -An -v -td2 -w2 |
        awk -v w="$record_window" -v from="$from" '{ s += $1 * $1 } NR % w == 0 { printf "%d %.1f\n", from + (NR / w - 1) * w, sqrt(s / w); s = 0 }'
}

# sound_after <sample>: the window where a sound strikes after it, loud and half again as loud
# as the window before (a decaying sound never grows so). Sets $struck.
struck=""
sound_after() {
    struck=$(loudness $(($1 - record_window)) | awk 'NR == 1 { prev = $2; next } $2 > 300 && $2 > 1.5 * prev { print $1; exit } { prev = $2 }')
    [[ -n $struck ]]
}
# sound_end <sample>: just after the last audible window of the sound that plays from sample
# $1 on, once 300 ms of the null sink's digital silence follow. Sets $ended.
ended=""
sound_end() {
    ended=$(loudness "$1" | awk -v w="$record_window" '$2 > 1 { last = $1; quiet = 0; next } last && ++quiet == 6 { print last + w; exit }')
    [[ -n $ended ]]
}
# audible_rms <from> <samples>: the RMS (of full scale) of that stretch of the recording, its
# quiet ends trimmed.
audible_rms() {
    sox "${record_format[@]}" "$recording" -n trim "${1}s" "${2}s" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse stat 2>&1 |
        awk '/^RMS +amplitude/ { print $3 }'
}
# voice_after_chime <sample> <milliseconds>: a call with the voice on, keyed at that sample.
# Within that time a sound strikes: the call chime (2.67 s), then, after a 0.15 s pause, about
# 1.7 s of speech as loud as the chime (within 2 dB).
voice_after_chime() {
    poll "$2" sound_after "$1" || {
        why="no sound within $2 ms of the Enter"
        return 1
    }
    local start=$struck chime speech
    poll 10000 sound_end "$start" || {
        why="the sound had not ended 10 s later"
        return 1
    }
    chime=$(audible_rms "$start" $((record_rate * 267 / 100)))
    speech=$(audible_rms $((start + record_rate * 28 / 10)) $((ended - start - record_rate * 28 / 10)))
    why="the sound lasts $(as_seconds $((ended - start))) s; chime RMS $chime, after it RMS ${speech:-none}"
    [[ -n $speech ]] && why+=" ($(calc "20 * log($speech / $chime) / log(10)") dB)"
    note=$why
    ((ended - start > record_rate * 38 / 10 && ended - start < record_rate * 55 / 10)) &&
        holds "$speech > 0.05 && $speech / $chime > 0.794 && $speech / $chime < 1.259"
}
# likeness <a> <b> <samples>: how alike two stretches of the recording sound, as the correlation
# (-1 to 1) of their loudness, window by window; they start at samples $1 and $2. A start is
# known to a window, so the second stretch is tried up to 50 ms either way, and the best counts.
likeness() {
    local shift best=-1 r
    for shift in -2 -1 0 1 2; do
        r=$(paste <(loudness "$1" $(($1 + $3))) <(loudness $(($2 + shift * record_window / 2)) $(($2 + shift * record_window / 2 + $3))) |
            awk '{ x = $2; y = $4; n++; sx += x; sy += y; sxx += x * x; syy += y * y; sxy += x * y }
                 END { d = sqrt((n * sxx - sx * sx) * (n * syy - sy * sy)); printf "%.3f", (d > 0 ? (n * sxy - sx * sy) / d : 0) }')
        holds "$r > $best" && best=$r
    done
    echo "$best"
}

# ---------------------------------------------------------------------------------------------
# A room of counters: a Mosquitto of the script's own, set up by tools/sala, and events made
# as each counter's console makes them.

sala_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools/sala" && pwd)
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# start_room_broker <room> <counters>: on a free port of 127.0.0.1; sets $room (as topics and
# users carry it: lower case) and $broker_port.
start_room_broker() {
    room=${1,,}
    broker_port=$((20000 + RANDOM % 20000))
    while port_open "$broker_port"; do broker_port=$((20000 + RANDOM % 20000)); done
    PATH=$PATH:/usr/sbin:/sbin bash "$sala_tools/configurar-servidor.sh" --sala "$1" --guiches "$2" --destino "$run/broker" \
        --endereco 127.0.0.1 --porta "$broker_port" >"$run/configurar-servidor.log" 2>&1 ||
        die "tools/sala/configurar-servidor.sh sets up the broker" "$(tail -n 3 "$run/configurar-servidor.log")"
    start_broker
}
# start_broker: (again) as set up, on the same port.
start_broker() {
    launch mosquitto /dev/null mosquitto -c "$run/broker/mosquitto.conf"
    poll 5000 port_open "$broker_port" || die "the broker listens on port $broker_port" "$(tail -n 3 "$run/mosquitto.log")"
}
# room_user <guicheN|painel>: the broker's user of that counter or of the screen, in this room.
room_user() { printf '%s-%s' "$room" "$1"; }
room_password() { awk -v user="$(room_user "$1")" '$1 == user { print $2 }' "$run/broker/senhas-$room.txt"; }

declare -A room_console=() room_seq=()
# room_event <counter> <tipo> <senha> [cliente] [categoria]: the event a console of that counter
# publishes next, in $event_topic and $event_payload, for room_publish.
room_event() {
    local counter=$1
    [[ -n ${room_console[$counter]:-} ]] || room_console[$counter]=$(cat /proc/sys/kernel/random/uuid)
    room_seq[$counter]=$((${room_seq[$counter]:-0} + 1))
    event_counter=$counter
    event_topic=quorvel/$room/guiche/$counter/eventos
    event_payload=$(printf '{"cliente":"%s","guiche":%d,"hora":"%s","id":"%s","senha":"%s","seq":%d,"tipo":"%s"%s}' \
        "${4:-}" "$counter" "$(date +%Y-%m-%dT%H:%M:%S%:z)" "${room_console[$counter]}" "$3" "${room_seq[$counter]}" "$2" \
        "${5:+,\"categoria\":\"$5\"}")
}
# room_publish: the event room_event made, as its counter's user, once the broker has it.
room_publish() {
    mosquitto_pub -h 127.0.0.1 -p "$broker_port" -V mqttv5 -q 1 -u "$(room_user "guiche$event_counter")" \
        -P "$(room_password "guiche$event_counter")" -t "$event_topic" -m "$event_payload"
}

# start_room_panel <folder> <room> [voice]: the program copied into the folder with a
# QUORVEL.INI for the room's screen, started there as quorvel --painel-sala. Sets $room_panel
# once its window is mapped.
start_room_panel() {
    mkdir -p "$1"
    cp "$exe" "$1/quorvel"
    printf '[Sala]\r\nServidor=127.0.0.1\r\nPorta=%s\r\nUsuario=%s\r\nSenha=%s\r\nNome=%s\r\nVoz=%s\r\n' \
        "$broker_port" "$(room_user painel)" "$(room_password painel)" "$2" "${3:-1}" >"$1/QUORVEL.INI"
    (cd "$1" && exec ./quorvel --painel-sala) >>"$run/quorvel-painel.log" 2>&1 </dev/null &
    pid[painel]=$!
    started+=(painel)
    poll 10000 find_window "Quorvel - Painel da Sala" normal || return 1
    room_panel=$found
}

# ---------------------------------------------------------------------------------------------
# The Windows build under Wine (tools/windows/wine.sh)

# start_wine: a private Wine world in the run's folder, its server stopped with the others.
start_wine() {
    source "$(dirname "${BASH_SOURCE[0]}")/../../tools/windows/wine.sh"
    wine_start "$run"
    pid[wineserver]=$WINE_SERVER_PID
    stopper[wineserver]=wine_end_prefix
    started+=(wineserver)
}

# start_windows_program <folder>: quorvel.exe of that folder started there under Wine, as an
# office starts it. Sets $app, $qpid and, once its console is mapped, $console and $menubar.
start_windows_program() {
    app=$1
    (cd "$app" && exec wine quorvel.exe) >>"$run/quorvel.log" 2>&1 </dev/null &
    pid[quorvel]=$!
    started+=(quorvel)
    qpid=$!
    # Wine's first start in a new world takes its time.
    await_console 30000
}

# What the program put on the clipboard, as the X clipboard has it from Wine.
clipboard() { xclip -o -selection clipboard 2>/dev/null; }

# ---------------------------------------------------------------------------------------------
# The room's screen as pictured, full screen on the 1920 x 1080 Xvfb

# A place of the screen from its window definition's twips (15015 x 7710):
# "<width>x<height>+<x>+<y>", three pixels in from each side.
full_hd() {
    awk -v l="$1" -v t="$2" -v w="$3" -v h="$4" 'BEGIN {
        fx = 1920 / 15015; fy = 1080 / 7710
        printf "%dx%d+%d+%d", w * fx - 6, h * fy - 6, l * fx + 3, t * fy + 3 }'
}
# The room's screen covers the whole 1920 x 1080 screen.
room_screen_full() {
    geometry "$room_panel"
    why="${gw}x$gh at $gx,$gy"
    [[ $gw == 1920 && $gh == 1080 && $gx == 0 && $gy == 0 ]]
}
current_box=$(full_hd 600 2280 9375 3375)         # the current call's ticket
current_counter_box=$(full_hd 600 5655 9375 1080) # and its counter
offline_dot=$(full_hd 120 7455 240 240)
red='#FF0000'
# The screen pictured into $1 with amber in the box $2.
amber_in() { shot root "$1" && (($(count "$1" "$2" "$amber") > 500)); }
# The screen's "sem conexão" mark, pictured into mark.png.
marked() { shot root "$run/mark.png" && (($(count "$run/mark.png" "$offline_dot" "$red") > 20)); }
unmarked() { ! marked; }

# room_listen <topic filter>: what the room's screen user reads there, "<topic> <payload>" a
# line, in $room_heard until the script ends.
room_listen() {
    room_heard=$run/room-heard.txt
    launch mosquitto_sub "$room_heard" mosquitto_sub -h 127.0.0.1 -p "$broker_port" -V mqttv5 -q 1 \
        -u "$(room_user painel)" -P "$(room_password painel)" -t "$1" -v
}
