#!/usr/bin/env bash
# Checks the Windows build that tools/windows/build.sh made, under Wine, as root:
#
#   bash tools/windows/smoke.sh [test...]      (default test: tst_ticketfield)
#
# - the executable: a GUI-subsystem program with its version record and icon;
# - the named Qt Test suites of build-windows/, offscreen;
# - the packaged quorvel.exe (build-windows/package/Quorvel, as the zip carries it) on a
#   virtual X display with a window manager and a recorded PulseAudio null sink: a
#   screenshot of the console, and a call typed into it whose chime must reach the sink.
# What it leaves is in build-windows/smoke/. Every server it starts (Xvfb, openbox,
# PulseAudio, wineserver) is stopped by its process id, also on failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
cache=${QUORVEL_CACHE:-/var/cache/quorvel}/windows-x64
build=$root/build-windows
package=$build/package/Quorvel
out=$build/smoke
tests=("$@")
((${#tests[@]})) || tests=(tst_ticketfield)
triplet=x86_64-w64-mingw32

bash tools/setup.sh windows test >/dev/null
source tools/windows/wine.sh

pids=()
work=$(mktemp -d /tmp/quorvel-smoke.XXXXXX)
cleanup() {
    wine_stop
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() { # description, then the command that must succeed
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FALHOU: $what"
        failures=$((failures + 1))
    fi
}

rm -rf "$out"
mkdir -p "$out"
exe=$package/quorvel.exe
[[ -e $exe ]] || { echo "Falta $exe: rode antes bash tools/windows/build.sh"; exit 1; }

# The executable.
$triplet-objdump -p "$exe" >"$out/objdump.txt"
check "programa de janela (Subsystem 2, sem console)" grep -Eq '^Subsystem\s+0*2\s' "$out/objdump.txt"
wrestool -l "$build/quorvel.exe" >"$out/resources.txt"
check "registro de versão no executável" grep -q -- '--type=16 ' "$out/resources.txt"
check "ícone do grupo 1 no executável" grep -q -- '--type=14 --name=1 ' "$out/resources.txt"

# Servers: a private audio server, then the virtual display and its window manager.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --load=module-native-protocol-unix --load="module-null-sink sink_name=test" \
    --load=module-always-sink >"$out/pulseaudio.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink test

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)

start=$SECONDS
wine_start
echo "Wine pronto em $((SECONDS - start)) s"

# The unit suites, offscreen, with the DLLs of the cross Qt and MinGW's runtime on the path.
export WINEPATH="$(wine_path "$cache/qt/bin");$(wine_path /usr/lib/gcc/$triplet/12-posix);$(wine_path /usr/$triplet/lib)"
wine_setenv QT_PLUGIN_PATH "$(wine_path "$cache/qt/plugins")"
echo '{"screens":[{"name":"s","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}' \
    >"$work/screen.json"
for test in "${tests[@]}"; do
    file=$(find "$build" -name "$test.exe" -print -quit)
    [[ -n $file ]] || { echo "FALHOU: $test.exe não existe em $build"; failures=$((failures + 1)); continue; }
    # The screens the test names for itself in CTest, or one of 1920 x 1080. Qt splits the
    # platform's arguments at colons, so no drive letter: a path from the root is taken on
    # the current drive, which is Z:, the Linux root, for programs started from it.
    screens=$(grep -rh "^set_tests_properties(\[=\[$test\]=\]" "$build" --include=CTestTestfile.cmake \
              | grep -o 'configfile=[^;"]*' | head -n 1 | cut -d= -f2)
    wine_setenv QT_QPA_PLATFORM "offscreen:configfile=${screens:-$work/screen.json}"
    start=$SECONDS
    check "$test sob o Wine" \
        bash -c 'cd "$(dirname "$1")" && timeout 300 wine "$(basename "$1")" >"$2" 2>&1' _ "$file" "$out/$test.txt"
    echo "    $(tr -d '\r' <"$out/$test.txt" | grep -E '^Totals:' || echo 'sem totais'), $((SECONDS - start)) s"
done

# The program as the package carries it: no Qt or MinGW path, no plugin path of ours.
wine reg delete 'HKCU\Environment' /v QT_PLUGIN_PATH /f >/dev/null
wine reg delete 'HKCU\Environment' /v QT_QPA_PLATFORM /f >/dev/null
unset WINEPATH
(cd "$package" && exec wine quorvel.exe) >"$out/quorvel.txt" 2>&1 &
quorvel=$!
pids+=("$quorvel")
window=
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --class quorvel.exe 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] && break
    sleep 0.1
done
check "janela do console aberta" test -n "$window"
sleep 2
import -window root "$out/console.png"
echo "tela: $out/console.png"

if [[ -n $window ]]; then
    # A call: its chime must reach the null sink. An idle sink needs a moment after the
    # recorder connects before what is played shows in the recording.
    parec --raw --format=s16le --rate=44100 --channels=1 -d test.monitor >"$out/call.raw" &
    recorder=$!
    pids+=("$recorder")
    sleep 3
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool type --delay 50 42
    xdotool key Return
    sleep 4
    import -window root "$out/call.png"
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$out/call.raw" -n stat 2>"$out/call-stat.txt" || true
    peak=$(sed -n 's/^Maximum amplitude: *//p' "$out/call-stat.txt")
    echo "pico do som gravado: ${peak:-nenhum}"
    check "o som de chamada chegou ao PulseAudio" awk -v p="${peak:-0}" 'BEGIN { exit !(p > 0.05) }'
fi

# The installer, silent and per user; its uninstaller must leave the day's logs and the logo.
setup=$(ls "$root"/dist/Quorvel-*-windows-x64-setup.exe 2>/dev/null | head -n 1)
if [[ -n $setup ]]; then
    kill "$quorvel" 2>/dev/null || true
    wait "$quorvel" 2>/dev/null || true
    check "instalação silenciosa (/S)" wine "$setup" /S
    localappdata=$(wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
    appdata=$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')
    installed=$(winepath -u "$localappdata\\Programs\\Quorvel")
    menu=$(winepath -u "$appdata\\Microsoft\\Windows\\Start Menu\\Programs")
    check "instalado em %LOCALAPPDATA%\\Programs\\Quorvel" test -e "$installed/quorvel.exe"
    check "atalho no menu Iniciar" test -e "$menu/Quorvel.lnk"
    check "registro de desinstalação do usuário" \
        bash -c "wine reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvel' /v DisplayVersion | grep -q REG_SZ"
    printf '08:00:00|0042\r\n' >"$installed/QUORVEL_LOG_20260101.TXT"
    cp "$root/resources/pictures/panel-logo.png" "$installed/LOGO.JPG"
    wine "$installed/desinstalar.exe" /S
    # The uninstaller runs from a copy of itself and returns at once: wait for its work.
    for _ in $(seq 100); do
        [[ -e $installed/desinstalar.exe || -e $installed/quorvel.exe ]] || break
        sleep 0.2
    done
    check "desinstalado: programa, plugins e atalho removidos" \
        bash -c '! test -e "$1/quorvel.exe" && ! test -d "$1/platforms" && ! test -e "$2/Quorvel.lnk"' _ "$installed" "$menu"
    check "desinstalado: registros do dia e LOGO.JPG mantidos" \
        test -e "$installed/QUORVEL_LOG_20260101.TXT" -a -e "$installed/LOGO.JPG"
    ls -A "$installed" >"$out/after-uninstall.txt" || true
fi

echo "$failures falha(s)"
((failures == 0))
