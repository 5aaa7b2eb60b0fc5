#!/usr/bin/env bash
# Quorvel end to end: the built program on a real X server (Xvfb with openbox) and a real audio
# server (a private PulseAudio whose null sink is recorded for the whole run), driven with real
# key presses and clicks through xdotool, as an attendant would.
#
#   bash tests/e2e/e2e.sh <quorvel executable> <folder for screenshots and the recording>
set -uo pipefail

if (($# != 2)); then
    echo "usage: $0 <quorvel executable> <artifact folder>" >&2
    exit 2
fi
exe=$(readlink -f -- "$1")
mkdir -p -- "$2" && out=$(cd -- "$2" && pwd)
source "$(dirname "$0")/lib.sh"

require Xvfb openbox xdotool xprop xwininfo import convert identify pulseaudio pactl parec sox od awk
[[ -x $exe ]] || die "the program $exe exists"

start_xvfb
start_pulseaudio e2e
start_openbox


# ---------------------------------------------------------------------------------------------
# The recording, for the whole run (lib.sh), kept beside the screenshots.

record e2e
keep_recording() { [[ -s $recording ]] && sox "${record_format[@]}" "$recording" "$out/e2e-recording.wav"; }
on_exit=keep_recording

# The loudest window between samples $1 and $2.
loudest() { loudness "$1" | awk -v to="$2" '$1 < to && $2 > max { max = $2 } END { print max + 0 }'; }
# RMS (of full scale) between samples $1 and $1 + $2 within the band $3 ("low-high" in Hz):
# a steep band pass (20 Hz transitions) tells E5 (659 Hz) from C5 (523 Hz). Waits for the
# recording to reach the end of the stretch.
band() {
    poll 3000 recorded_past $(($1 + $2))
    sox "${record_format[@]}" "$recording" -n trim "${1}s" "${2}s" sinc -t 20 "$3" stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
}
c5=500-546
e5=630-690

# ---------------------------------------------------------------------------------------------
# The panel's pictures

# Inside the panel's boxes at its first size (1001 x 514), three pixels in from each border:
# the current call, then the three "Anteriores" boxes from the top.
box_current=619x291+43+155
box_before1=251x115+707+59
box_before2=251x115+707+195
box_before3=251x115+707+331
# Pictures the panel $1 into $2 until the big box carries digits (the first paint may lag the map).
shot_with_digits() {
    shot "$1" "$2" && (($(count "$2" "$box_current" "$amber") > 3000))
}

# panel_drawn <milliseconds> <picture>: the panel is mapped within that time and pictured into
# <picture> with digits in its big box. Sets $panel.
panel_drawn() {
    poll "$1" find_window Quorvel normal || {
        why="no panel window mapped within $(($1 / 1000)) s"
        return 1
    }
    panel=$found
    poll 3000 shot_with_digits "$panel" "$2" || {
        why="no amber digits in the big box of ${2##*/}"
        return 1
    }
}

# ink_runs <picture> <W> <H> <X> <Y> <x|y> <gap>: within the rectangle, the centres of the runs
# of columns (x) or rows (y) that hold dark text, split where more than <gap> have none; in the
# picture's coordinates. The titles of a menu bar, the items of a menu.
ink_runs() {
    local size=$2x1! field=1 offset=$4
    [[ $6 == x ]] || {
        size=1x$3!
        field=2
        offset=$5
    }
    convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace gray -threshold 50% -negate -scale "$size" -threshold 0 txt:- |
        awk -F'[,:]' -v f="$field" -v gap="$7" -v offset="$offset" '
            NR > 1 && /#FFFFFF/ { p = $f; if (n && p - last > gap) { print offset + int((first + last) / 2); n = 0 }
                                  if (!n) first = p; n = 1; last = p }
            END { if (n) print offset + int((first + last) / 2) }'
}

# ---------------------------------------------------------------------------------------------
# The program

# Moves the console below the panel's place, so that pictures of the panel are whole.
console_low() { geometry "$(frame_of "$console")" && ((gy > 830)); }
move_console_down() {
    xdotool windowmove "$console" 593 900
    poll 2000 console_low
}

# =============================================================================================
# Start-up

recording_flows() { (($(recorded) > record_rate * 6 / 10)); }
start_program "$run/app" || die "the console window is mapped" "no window titled '$QUORVEL_TITLE'; see e2e-program.log"
pass "the console window is mapped, titled exactly \"$QUORVEL_TITLE\""

check "the console stays on top: _NET_WM_STATE carries _NET_WM_STATE_ABOVE" poll 2000 above "$console"
check "no panel window is mapped at start-up" no_window Quorvel normal
check "the console has the keyboard focus" poll 2000 active_is "$console"
move_console_down || die "the console can be moved out of the panel's way"

# The null sink reaches the recording only some time after the recorder connects; no call is
# made before the recording flows.
poll 8000 recording_flows || die "the recording of the null sink flows" "$(tail -n 3 "$run/parec.log")"

# =============================================================================================
# A call: 4, 2, Enter

silent_before=$(loudest $(($(recorded) - record_rate / 2)) "$(recorded)")
day=$(date +%Y%m%d)
before=$(date +%H:%M:%S)
xdotool key 4 2
k42=$(recorded)
xdotool key Return
poll 5000 find_window Quorvel normal || die "4, 2, Enter maps the panel window"
panel=$found
geometry "$panel"
after=$(date +%H:%M:%S)
check "4, 2, Enter maps the panel window at 1001 x 514" test "${gw}x$gh" = 1001x514
check "the console keeps the keyboard focus when the panel appears" active_is "$console"

panel_shows_42() {
    if ! poll 3000 shot_with_digits "$panel" "$out/e2e-panel.png"; then
        why="no amber digits in the big box of e2e-panel.png"
        return 1
    fi
    local p=$out/e2e-panel.png n_navy n_amber corners before
    n_navy=$(count "$p" "$box_current" "$navy")
    n_amber=$(count "$p" "$box_current" "$amber")
    corners="$(pixel "$p" 45,157) $(pixel "$p" 660,157) $(pixel "$p" 45,445) $(pixel "$p" 660,445)"
    before="$(count "$p" "$box_before1" "$amber") $(count "$p" "$box_before2" "$amber") $(count "$p" "$box_before3" "$amber")"
    why="big box: $n_navy navy, $n_amber amber pixels; corners $corners; amber in the Anteriores boxes: $before"
    ((n_navy > 100000 && n_amber > 3000)) && [[ $corners == "003366 003366 003366 003366" && $before == "0 0 0" ]]
}
check "the panel shows amber digits (#FFCC00) in the navy (#003366) big box, the Anteriores boxes empty" panel_shows_42
shot "$console" "$out/e2e-console.png"

log_one_line_42() {
    local name text
    name=$(cd "$app" && ls QUORVEL_LOG_*.TXT 2>/dev/null)
    text=$(log_text | od -c | head -n 2 | tr -s " \n" " ")
    why="files: ${name:-none}; content: $text"
    # The file of the day of the call (the day may turn while the call is made).
    [[ $name == "QUORVEL_LOG_$day.TXT" || $name == "QUORVEL_LOG_$(date +%Y%m%d).TXT" ]] || return 1
    (($(log_text | grep -c '') == 1)) || return 1
    (($(grep -c $'^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]|42\r$' "$app/$name") == 1)) || return 1
    local time
    time=$(log_text | cut -c1-8)
    [[ ! $time < $before && ! $time > $after ]] || [[ $after < $before ]] # midnight
}
check "the day's log has exactly one line, hh:mm:ss|42 CR LF, at the time of the call" poll 2000 log_one_line_42

poll 1500 sound_after "$k42"
o42=$struck
call_chime_starts() {
    why="loudest before the call: $silent_before; sound from the key press: $( [[ -n $o42 ]] && as_seconds $((o42 - k42)) || echo none) s"
    note=$why
    [[ -n $o42 ]] && holds "$silent_before <= 1" && ((o42 - k42 <= record_rate / 2))
}
check "the call chime starts within 0.5 s of Enter, out of silence" call_chime_starts
# The chime of a call: E5 (659 Hz) alone for its first 0.65 s, then C5 (523 Hz) rings; 2.67 s.
is_call_chime() {
    [[ -n $1 ]] || return 1
    local a b c d
    poll 5000 sound_end "$1" || {
        why="no end of the sound within 5 s"
        return 1
    }
    a=$(band $(($1 + record_rate / 10)) $((record_rate * 4 / 10)) $e5)
    b=$(band $(($1 + record_rate / 10)) $((record_rate * 4 / 10)) $c5)
    c=$(band $(($1 + record_rate * 8 / 10)) $((record_rate * 4 / 10)) $c5)
    d=$(band $(($1 + record_rate * 8 / 10)) $((record_rate * 4 / 10)) $e5)
    why="E5/C5 at 0.1-0.5 s: $a/$b; C5/E5 at 0.8-1.2 s: $c/$d; length $([[ -n $ended ]] && as_seconds $((ended - $1))) s"
    note=$why
    [[ -n $ended ]] && holds "$a > 3 * $b && $c > 3 * $d" && ((ended - $1 > record_rate * 255 / 100 && ended - $1 < record_rate * 285 / 100))
}
check "the recording holds the call chime: E5 then C5, ringing 2.7 s" is_call_chime "$o42"

# =============================================================================================
# Alt+R: the repeat chime, and no new log line

focus_console
kR=$(recorded)
xdotool key alt+r
repeat_chime() {
    poll 1500 sound_after "$kR" || {
        why="no sound within 1.5 s"
        return 1
    }
    poll 4000 sound_end "$struck"
    why="starts $(as_seconds $((struck - kR))) s after the key, lasts $([[ -n $ended ]] && as_seconds $((ended - struck))) s"
    note=$why
    # The repeat chime lasts 1.28 s; the call chime 2.67 s.
    ((struck - kR <= record_rate / 2)) && [[ -n $ended ]] && ((ended - struck > record_rate * 115 / 100 && ended - struck < record_rate * 145 / 100))
}
check "Alt+R plays the repeat chime (1.3 s) within 0.5 s" repeat_chime
check "Alt+R writes nothing to the log: still one line" test "$(log_text | grep -c '')" = 1

# =============================================================================================
# A call cuts the chime still playing: 43, then 44 one second into the chime of 43.
#
# One second in, the chime of 43 rings its second note, C5, at about a third of its peak. A cut
# means that from the moment the chime of 44 strikes, the recording holds that chime alone: its
# E5 with no C5 under it until its own C5 comes at 0.65 s. Were the two mixed, the C5 of 43
# would ring on under the new E5 at about 0.3 of its level (both decay alike, 0.35 s apart), so
# the C5/E5 ratio in the 0.45 s after the strike is about 0.3 when mixed and near 0.02 when cut;
# 0.1 lies safely between. A chime that starts late or is queued behind the first fails the
# 0.5 s start; one cut short or played twice fails its length, counted from the call of 44.

k43=$(recorded)
xdotool key 4 3 Return
poll 1500 sound_after "$k43"
o43=$struck
[[ -n $o43 ]] || die "calling 43 plays its chime"
second_note_rings() { (($(recorded) >= o43 + record_rate)); }
poll 3000 second_note_rings
xdotool key 4 4
k44=$(recorded)
xdotool key Return
o44=""
poll 1500 sound_after "$k44" && o44=$struck
new_chime_on_time() {
    [[ -n $o44 ]] || {
        why="no new strike within 1.5 s of Enter"
        return 1
    }
    local ringing
    ringing=$(loudest $((o44 - record_window)) "$o44")
    why="43 ringing at $ringing RMS just before; 44 struck $(as_seconds $((o44 - k44))) s after Enter ($(as_seconds $((k44 - o43))) s into 43)"
    note=$why
    holds "$ringing > 1000" && ((o44 - k44 <= record_rate / 2))
}
check "calling 44 one second into the chime of 43 strikes a new chime within 0.5 s" new_chime_on_time
old_chime_cut() {
    [[ -n $o44 ]] || return 1
    local low high
    low=$(band $((o44 + record_window)) $((record_rate * 45 / 100)) $c5)
    high=$(band $((o44 + record_window)) $((record_rate * 45 / 100)) $e5)
    why="C5 $low, E5 $high: ratio $(calc "$low / $high")"
    note=$why
    holds "$high > 0.05 && $low < 0.1 * $high"
}
check "the chime of 43 stops where the chime of 44 starts: a fresh E5 with no C5 of 43 under it" old_chime_cut
sound_ends_after_44() {
    [[ -n $o44 ]] || return 1
    poll 5000 sound_end "$o44"
    why="sound ends $([[ -n $ended ]] && as_seconds $((ended - o44))) s after the strike of 44"
    note=$why
    [[ -n $ended ]] && ((ended - o44 > record_rate * 255 / 100 && ended - o44 < record_rate * 285 / 100))
}
check "the sound ends one chime (2.7 s) after the call of 44, not after the call of 43" sound_ends_after_44
log_in_order() {
    why="log: $(log_text | tr -d '\r' | tr '\n' ' ')"
    [[ $(log_text | cut -d'|' -f2 | tr -d '\r' | tr '\n' ' ') == "42 43 44 " ]]
}
check "the log has one line per call, in order: 42, 43, 44" log_in_order

# =============================================================================================
# Stay on top: Ctrl+N, then Configurações > Sobreposição > Sim with the mouse

focus_console
xdotool key ctrl+n
ctrl_n() {
    poll 2000 not_above "$console" || return 1
    why="the console window was replaced or unmapped"
    viewable "$console"
}
check "Ctrl+N drops _NET_WM_STATE_ABOVE from the console, same window, still mapped" ctrl_n

# The menus are found by their pictures: the titles and items are runs of text, and the menu
# tree gives their order (Configurações is the third title; under it Som, Visualização,
# Sobreposição and Voz, each with two items).
# menu_pick <item of Configurações> <item of its submenu> [picture]: both counted from 0.
# The x of each title of the console's menu bar, from a picture of it, into $titles.
menu_titles() {
    shot "$console" "$run/console.png"
    geometry "$console"
    mapfile -t titles < <(ink_runs "$run/console.png" "$gw" "$menubar" 0 0 x 6)
}
menu_pick() {
    local item=$1 choice=$2 record=${3:-} items pop sub
    menu_titles
    why="menu titles at x = ${titles[*]}"
    ((${#titles[@]} == 3)) || return 1
    xdotool mousemove --window "$console" "${titles[2]}" $((menubar / 2)) click 1
    poll 2000 popup_count_is 1 || return 1
    pop=$(popups)
    geometry "$pop"
    shot "$pop" "$run/configuracoes.png"
    # Three pixels in from the menu's border.
    mapfile -t items < <(ink_runs "$run/configuracoes.png" $((gw - 6)) $((gh - 6)) 3 3 y 3)
    why="Configurações items at y = ${items[*]}"
    ((${#items[@]} > item)) || return 1
    xdotool mousemove --window "$pop" $((gw / 2)) "${items[item]}" click 1
    why="the submenu did not open"
    poll 2000 popup_count_is 2 || return 1
    sub=$(popups | grep -vx "$pop")
    geometry "$sub"
    shot "$sub" "$run/submenu.png"
    mapfile -t items < <(ink_runs "$run/submenu.png" $((gw - 6)) $((gh - 6)) 3 3 y 3)
    why="submenu items at y = ${items[*]}"
    ((${#items[@]} == 2)) || return 1
    if [[ -n $record ]]; then # the console with both menus open
        shot root "$run/menu.png"
        geometry "$(frame_of "$console")"
        local x0=$gx y0=$gy
        geometry "$sub"
        convert "$run/menu.png" -crop "$((gx + gw - x0))x$((1080 - y0))+$x0+$y0" +repage "$record"
    fi
    xdotool mousemove --window "$sub" $((gw / 2)) "${items[choice]}" click 1
    why="the menus did not close"
    poll 2000 no_popup
}
menu_sim() {
    menu_pick 2 0 "$out/e2e-menu.png" || return 1
    why="_NET_WM_STATE_ABOVE did not come back"
    poll 2000 above "$console"
}
check "Configurações > Sobreposição > Sim, clicked, puts _NET_WM_STATE_ABOVE back" menu_sim

# =============================================================================================
# A right click on the number field: a message, and no context menu

xdotool mousemove --window "$console" 364 $((menubar + 40)) click 3
message=""
right_click_message() {
    poll 3000 find_window Quorvel dialog || {
        why="no dialog titled 'Quorvel' mapped"
        return 1
    }
    message=$found
    shot "$(frame_of "$message")" "$out/e2e-message.png"
    why="_NET_WM_STATE: $(xprop -id "$message" _NET_WM_STATE)"
    xprop -id "$message" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL
}
check "a right click on the number field shows a modal message box titled \"Quorvel\" (e2e-message.png)" right_click_message
check "the right click opens no context menu" no_popup
if [[ -n $message ]]; then
    check "the message box stands over the console that is kept on top" stacked_above "$message" "$console"
    poll 1000 active_is "$message"
    xdotool key Escape
    check "Escape closes the message box" poll 2000 gone "$message"
    check "no context menu follows the message box" no_popup
fi

# =============================================================================================
# The panel's close button, then Ctrl+R and Enter bring the tickets back

click_close_button "$panel"
check "a click on the panel's close button unmaps it" poll 3000 gone "$panel"
focus_console
xdotool key ctrl+r
check "Ctrl+R asks to restore (e2e-restore.png), and Enter answers it" restore_question 3000 "$out/e2e-restore.png"
panel_restored() {
    panel_drawn 3000 "$out/e2e-panel-restored.png" || return 1
    local p=$out/e2e-panel-restored.png a b c
    a=$(count "$p" "$box_before1" "$amber")
    b=$(count "$p" "$box_before2" "$amber")
    c=$(count "$p" "$box_before3" "$amber")
    why="amber pixels in the Anteriores boxes: $a, $b, $c"
    ((a > 300 && b > 300 && c == 0))
}
check "the panel is mapped again with 44 and, before it, 43 and 42 (amber digits, the third box empty)" panel_restored

# =============================================================================================
# A click on the panel makes it the active window: what is typed then goes to the console's
# number field, and Alt+F4 closes the panel, never the program; Ctrl+R brings its tickets back.

click_panel
check "a click on the panel makes it the active window" poll 2000 active_is "$panel"
xdotool type 46
xdotool key Return
check "46 and Enter typed with the panel active call 46 from the console" poll 3000 log_has 46
check "and the console has the keyboard again" poll 2000 active_is "$console"
click_panel
poll 2000 active_is "$panel"
xdotool key alt+F4
check "Alt+F4 on the clicked panel closes the panel" poll 3000 gone "$panel"
check "and the program runs on, the console with the keyboard" poll 2000 active_is "$console"
xdotool key ctrl+r
check "Ctrl+R asks to restore, and Enter answers it" restore_question 3000
check "the panel is back" panel_drawn 3000 "$out/e2e-panel-after-alt-f4.png"

# =============================================================================================
# Full screen on the only screen, under the console kept on top: Esc leaves it only when it is
# the panel's, not when it closes the console's menu, not with the pointer on the console.

windowed() { ! full_screen; }
focus_console
xdotool key ctrl+t
check "Ctrl+T puts the panel full screen on the only screen" poll 3000 full_screen
menu_titles
xdotool mousemove --window "$console" "${titles[0]}" $((menubar / 2)) click 1
check "a click on Painel opens its menu over the full-screen panel" poll 2000 popup_count_is 1
xdotool key Escape
check "Esc closes the menu" poll 2000 popup_count_is 0
sleep 0.3
check "and the panel stays full screen" full_screen
xdotool mousemove --window "$console" 20 $((menubar + 40))
xdotool key Escape
sleep 0.3
check "Esc with the pointer on the console leaves the panel full screen" full_screen
xdotool mousemove 1800 1000
xdotool key Escape
check "Esc with the pointer on the panel alone brings back its window" poll 3000 windowed
# As an attendant goes back to work after a menu: a click in the number field, and a new ticket.
xdotool mousemove --window "$console" 300 $((menubar + 40)) click 1
xdotool key End BackSpace BackSpace BackSpace BackSpace
xdotool type 47
xdotool key Return
check "the console goes on calling: 47" poll 3000 log_has 47

# =============================================================================================
# The voice: Configurações > Voz > Sim, then a call says "Senha quarenta e cinco" after its
# chime. The chime lasts 2.67 s and the speech follows a 0.15 s pause, about 1.7 s long: the
# sound goes on well past the chime's end, as loud again as the chime (within 2 dB).

focus_console
check "Configurações > Voz > Sim, clicked, closes the menus" menu_pick 3 0
focus_console
xdotool type 45
kV=$(recorded)
xdotool key Return
check "with the voice on, the call of 45 plays its chime and then about 1.7 s of speech as loud as the chime" voice_after_chime "$kV" 1500

# =============================================================================================
# Closing the console ends the program

check "closing the console with its close button ends the program with status 0 within 2 s" close_console_checked
check "no window of the program is left" test -z "$(xdotool search --onlyvisible --class '^quorvel$' 2>/dev/null)"

# =============================================================================================
# Hostile logos: a JPEG that declares 60000 x 60000 pixels and a truncated one, as LOGO.JPG.

# The offset of a baseline JPEG's frame header marker (FF C0), found by walking its segments.
sof0_offset() {
    local -a b
    read -ra b <<<"$(od -An -v -tu1 -w1000000 "$1")"
    local i=2
    while ((i + 3 < ${#b[@]} && b[i] == 255)); do
        ((b[i + 1] == 192)) && {
            echo "$i"
            return 0
        }
        i=$((i + 2 + b[i + 2] * 256 + b[i + 3]))
    done
    return 1
}

logos=$run/logos
mkdir "$logos"
convert -size 300x200 xc:red "$logos/red.jpg"
sof=$(sof0_offset "$logos/red.jpg") || die "the test logo has a baseline frame header"
cp "$logos/red.jpg" "$logos/huge.jpg"
# Height at +5 and width at +7, big-endian: 60000 = 0xEA60.
printf '\xea\x60\xea\x60' | dd of="$logos/huge.jpg" bs=1 seek=$((sof + 5)) conv=notrunc status=none
[[ $(identify -ping -format '%wx%h' "$logos/huge.jpg" 2>/dev/null) == 60000x60000 ]] ||
    die "the hostile logo declares 60000 x 60000"
head -c $(($(stat -c %s "$logos/red.jpg") / 2)) "$logos/red.jpg" >"$logos/truncated.jpg"

hostile() {
    local name=$1 what=$2
    start_program "$run/$name" "$logos/$3" || {
        fail "$what: the console opens" "no console window"
        return
    }
    move_console_down
    focus_console
    xdotool key 7 Return
    check "$what: a call opens the panel with the ticket drawn (e2e-panel-$name.png)" panel_drawn 10000 "$out/e2e-panel-$name.png"
    responsive() {
        why="no log line for 7"
        poll 3000 log_has 7 || return 1
        focus_console
        xdotool key ctrl+n
        why="Ctrl+N did not take effect"
        poll 2000 not_above "$console" || return 1
        local peak
        peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$qpid/status")
        why="peak memory $((peak / 1024)) MB"
        note=$why
        ((peak < 400 * 1024))
    }
    check "$what: the program keeps responding (the call is logged, Ctrl+N works, memory stays under 400 MB)" responsive
    check "$what: closing the console ends the program with status 0 within 2 s" close_console_checked
}
hostile logo-huge "LOGO.JPG declaring 60000 x 60000" huge.jpg
hostile logo-truncated "a truncated LOGO.JPG" truncated.jpg
