#!/usr/bin/env bash
# The Windows package as an office uses it: the portable zip unpacked into a folder of its own,
# quorvel.exe started there under Wine on a real X server (Xvfb with openbox, the Brazilian
# keyboard layout) and a private PulseAudio whose null sink is recorded, driven with real key
# presses and clicks through xdotool.
#
#   bash tests/windows/program.sh <cross build folder> <dist folder> <folder for screenshots>
set -uo pipefail

if (($# != 3)); then
    echo "usage: $0 <cross build folder> <dist folder> <artifact folder>" >&2
    exit 2
fi
cross=$(readlink -f -- "$1")
dist=$(readlink -f -- "$2")
mkdir -p -- "$3" && out=$(cd -- "$3" && pwd)
source "$(dirname "$0")/../e2e/lib.sh"

require Xvfb openbox setxkbmap xdotool xprop xwininfo xclip import pulseaudio pactl parec sox od awk unzip wine wrestool qtpaths6
version=$(sed -n 's/^QUORVEL_PACKAGE_VERSION=//p' "$cross/quorvel-version.txt")
zip=$dist/Quorvel-$version-windows-x64.zip
[[ -n $version && -f $zip ]] || die "the portable zip of the build's version is in $dist" "version '$version'"

# =============================================================================================
# The package

unzip -q "$zip" -d "$run/office" || die "the zip unpacks"
app=$run/office/Quorvel
exe=$app/quorvel.exe
check "the zip holds the Quorvel folder with quorvel.exe" test -f "$exe"
x86_64-w64-mingw32-objdump -p "$exe" >"$run/objdump.txt"
subsystem() { grep -Eq '^Subsystem\s+0*2\s' "$run/objdump.txt"; }
check "quorvel.exe is a window program (subsystem 2: no console window beside it)" subsystem
wrestool -l "$exe" >"$run/resources.txt"
resource() { grep -q -- "$1" "$run/resources.txt"; }
check "quorvel.exe carries its version record" resource '--type=16 '
check "quorvel.exe carries the bell as icon group 1, the one Windows shows" resource '--type=14 --name=1 '
# The voice engine with the pt-BR voice's data and nothing more, which keeps the package small.
voice_files=(espeak-ng-data/intonations espeak-ng-data/lang/roa/pt-BR espeak-ng-data/phondata
             espeak-ng-data/phonindex espeak-ng-data/phontab espeak-ng-data/pt_dict espeak-ng.dll)
voice_engine() {
    local listed
    listed=$( (cd "$app" && find espeak-ng.dll espeak-ng-data -type f 2>/dev/null) | LC_ALL=C sort | tr '\n' ' ')
    why="found: ${listed:-nothing}"
    [[ $listed == "${voice_files[*]} " ]] || return 1
    x86_64-w64-mingw32-objdump -p "$app/espeak-ng.dll" >"$run/espeak-objdump.txt"
    local name
    for name in espeak_Initialize espeak_SetVoiceByName espeak_SetSynthCallback espeak_SetParameter espeak_Synth; do
        grep -qE "\] $name\$" "$run/espeak-objdump.txt" || {
            why="espeak-ng.dll does not export $name"
            return 1
        }
    done
}
check "espeak-ng.dll (with the functions Quorvel calls) and its pt-BR data alone are beside quorvel.exe" voice_engine
# Qt's own texts in Portuguese, Debian's catalogue of the very Qt version as it is.
qt_portuguese() { cmp -s "$app/translations/qtbase_pt_BR.qm" "$(qtpaths6 --query QT_INSTALL_TRANSLATIONS)/qtbase_pt_BR.qm"; }
check "translations/qtbase_pt_BR.qm (Qt's own texts in Portuguese) is beside quorvel.exe" qt_portuguese

# =============================================================================================
# The servers. The layout is chosen before Wine starts, as on an office PC, so that Wine reads
# it once.

start_xvfb
start_pulseaudio windows
start_openbox
setxkbmap -layout br || die "the Brazilian layout is loaded"
# xdotool reads the text it types in the locale's encoding: UTF-8, as a Brazilian desktop's.
export LC_ALL=C.UTF-8
start_wine
record windows

start_windows_program "$app" || die "the console window is mapped" "no window titled '$QUORVEL_TITLE'"
pass "the console window is mapped, titled exactly \"$QUORVEL_TITLE\""
check "the console stays on top: _NET_WM_STATE carries _NET_WM_STATE_ABOVE" poll 5000 above "$console"
check "the console has the keyboard" poll 5000 active_is "$console"

# The null sink reaches the recording only some time after the recorder connects.
poll 8000 recorded_past $((record_rate * 6 / 10)) || die "the recording of the null sink flows"

# =============================================================================================
# Two calls typed back to back: the console keeps the keyboard while the panel first appears.

day=$(date +%Y%m%d)
k42=$(recorded)
xdotool key 4 2 Return 4 3 Return
check "4, 2, Enter maps the panel window" poll 10000 find_window Quorvel normal
panel=$found
both_logged() {
    why="log: $(log_tickets)"
    [[ $(log_tickets) == "42 43" ]]
}
check "4, 2, Enter, 4, 3, Enter typed right after log 42, then 43" poll 5000 both_logged
log_lines_exact() {
    local file=$app/QUORVEL_LOG_$day.TXT
    why="files: $(cd "$app" && ls QUORVEL_LOG_*.TXT 2>/dev/null); first line: $(head -n 1 "$file" 2>/dev/null | od -c | head -n 1)"
    [[ -f $file ]] || file=$app/QUORVEL_LOG_$(date +%Y%m%d).TXT # the day may turn meanwhile
    (($(grep -c '' "$file") == 2)) &&
        (($(grep -cE $'^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\|4[23]\r$' "$file") == 2))
}
check "QUORVEL_LOG_<today>.TXT beside quorvel.exe has hh:mm:ss|42 and hh:mm:ss|43, each ending in CR LF" log_lines_exact
check "the console still has the keyboard" active_is "$console"
call_chime() {
    poll 3000 sound_after "$k42" || {
        why="no sound within 3 s of the keys"
        return 1
    }
    local peak
    poll 3000 recorded_past $((struck + record_rate))
    peak=$(loudness "$struck" $((struck + record_rate)) | awk '$2 > max { max = $2 } END { print max + 0 }')
    why="struck $(as_seconds $((struck - k42))) s after the keys, loudest 50 ms at $peak RMS"
    note=$why
    holds "$peak > 1000"
}
check "the recording holds the call chime" call_chime

# Both windows as the attendant sees them, the console below the panel, for the documentation.
both_windows() {
    xdotool windowmove "$console" 593 860
    poll 2000 eval 'geometry "$(frame_of "$console")" && ((gy > 830))' || return 1
    shot root "$run/screen.png" || return 1
    geometry "$(frame_of "$panel")"
    local top=$gy
    geometry "$(frame_of "$console")"
    convert "$run/screen.png" -crop "1040x$((gy + gh - top + 20))+440+$((top - 20))" +repage "$out/windows-console.png"
}
check "both windows pictured (windows-console.png)" both_windows

# =============================================================================================
# A right click on the number field: the message, which Ctrl+C copies as Windows' boxes do.

xdotool mousemove --window "$console" 364 $((menubar + 40)) click 3
right_click_message() {
    poll 5000 find_window Quorvel dialog || {
        why="no dialog titled 'Quorvel' mapped"
        return 1
    }
    local message=$found
    shot "$(frame_of "$message")" "$out/windows-message.png"
    poll 2000 active_is "$message"
    xdotool key ctrl+c
    poll 2000 eval '[[ $(clipboard) == *"Recurso não permitido!"* ]]'
    why="clipboard: $(clipboard | tr '\r\n' '  ')"
    xdotool key Escape
    poll 3000 gone "$message" && [[ $(clipboard) == *"Recurso não permitido!"* ]]
}
check "a right click on the number field says \"Recurso não permitido!\" in a box titled \"Quorvel\"" right_click_message

# =============================================================================================
# The client's name typed on the Brazilian layout: Ç arrives as Ç.

# open_name_box: "Informar Cliente" (F11) from the console; sets $box to its input box.
open_name_box() {
    focus_console
    xdotool key F11
    poll 5000 find_window Quorvel dialog || {
        why="no input box"
        return 1
    }
    box=$found
    poll 2000 active_is "$box"
}

# typed_name <expected> <xdotool command...>: the client's name typed into its input box with
# that command arrives as expected.
typed_name() {
    local expected=$1 box
    shift
    open_name_box || return 1
    xdotool "$@"
    xdotool key ctrl+a ctrl+c
    poll 2000 eval '[[ $(clipboard) == "$expected" ]]'
    why="the input box holds \"$(clipboard)\""
    xdotool key Escape
    poll 3000 gone "$box" && [[ $(clipboard) == "$expected" ]]
}
check "br layout: \"GONÇALVES\" typed into the client's name arrives as typed" typed_name "GONÇALVES" type --delay 50 "GONÇALVES"

# Accents made with the dead keys, one name after another: under Wine the letter that completes
# an accent is a key of no name going down and the letter going up, which Qt alone took for a
# key still held ("José" after "Mônica" came out "Josô").
check "br layout, dead keys: \"Mônica\" arrives as typed" typed_name "Mônica" key --delay 60 shift+m dead_circumflex o n i c a
check "and \"José\" after it" typed_name "José" key --delay 60 shift+j o s dead_acute e
check "and \"José Antônio\"" typed_name "José Antônio" key --delay 60 shift+j o s dead_acute e space shift+a n t dead_circumflex o n i o

# =============================================================================================
# Qt's own edit menu of a text field speaks Portuguese under Windows too: in the client's name
# box, "o" is the access key of its "C&olar" (English has "&Paste", and no "o").

portuguese_edit_menu() {
    local box menu
    open_name_box || return 1
    # The name copied, then typed over: what the menu pastes shows in the field.
    xdotool type COLADO
    xdotool key ctrl+a ctrl+c
    poll 2000 eval '[[ $(clipboard) == COLADO ]]'
    xdotool type X
    xdotool key ctrl+a shift+F10
    poll 3000 eval '[[ -n $(popups quorvel.exe) ]]' || {
        why="Shift+F10 opened no menu"
        xdotool key Escape
        return 1
    }
    menu=$(popups quorvel.exe | head -n 1)
    geometry "$menu"
    shot root "$run/edit-menu.png" && convert "$run/edit-menu.png" -crop "$((gw + 40))x$((gh + 60))+$((gx - 20))+$((gy - 40))" +repage "$out/windows-edit-menu.png"
    xdotool key o
    xdotool key ctrl+a ctrl+c
    poll 2000 eval '[[ $(clipboard) == COLADO ]]'
    why="after \"o\" the name holds \"$(clipboard)\""
    xdotool key Escape
    poll 3000 gone "$box" && [[ $(clipboard) == COLADO ]]
}
check "a text field's own menu (Shift+F10) is Qt's in Portuguese: \"o\" pastes (windows-edit-menu.png)" portuguese_edit_menu

# =============================================================================================
# The voice: Configurações > Voz > Sim walked with the keyboard as on Windows (Alt, then the
# arrows: the fourth item of the third menu, then the first), then a call says "Senha quarenta
# e cinco" after its chime. Chime 101 lasts 2.67 s; the speech follows a 0.15 s pause and lasts
# about 1.7 s: the sound goes on well past the chime's end, as loud again as the chime.

focus_console
xdotool key alt
xdotool key Right Right Down Down Down Down Right Return
focus_console
# The field still holds 43, no longer selected since the menus had the keyboard: overwritten.
xdotool key Home shift+End
xdotool type 45
k45=$(recorded)
xdotool key Return
check "with Configurações > Voz > Sim, the call of 45 plays its chime and then about 1.7 s of speech as loud as the chime" voice_after_chime "$k45" 3000
check "45 is logged" poll 3000 log_has 45

# =============================================================================================
# A click on the panel, then Alt+F4: the panel closes and the program runs on; Ctrl+R brings
# its tickets back. Windows closes the active window on Alt+F4: a click makes the panel that.

click_panel
check "a click on the panel makes it the active window" poll 5000 active_is "$panel"
xdotool key alt+F4
check "Alt+F4 closes the clicked panel" poll 5000 gone "$panel"
check "and the program runs on, the console with the keyboard" poll 5000 active_is "$console"
xdotool key ctrl+r
check "Ctrl+R asks to restore, and Enter answers it" restore_question 5000
check "the panel is back" poll 5000 find_window Quorvel normal

# =============================================================================================
# Closing the console ends the program

check "closing the console with its close button ends the program with status 0" close_console_checked
