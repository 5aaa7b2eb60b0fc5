# Sourced by scripts that run Quorvel's Windows build under Wine. It gives them a private
# Wine world in a temporary folder, so nothing touches the real home folder:
#
#   source tools/windows/wine.sh
#   trap wine_stop EXIT          # or call wine_stop from the script's own EXIT trap
#   wine_start [folder]          # prefix made (in a new folder under that one, default /tmp),
#                                # wineserver running (pid in WINE_SERVER_PID)
#   wine_setenv QT_QPA_PLATFORM offscreen
#   wine "$(wine_path build-windows/tests)"\\tst_ticketfield.exe
#   wine_stop                    # wineserver stopped by its pid, the temporary folder removed
#
# Wine hands no QT_* variable from the Linux environment to Windows programs: they are set
# in the prefix's HKCU\Environment instead, which every program started afterwards reads.
# WINEPATH (a Wine variable, not a Windows one) does pass, and adds folders to the DLL path.

# The Linux path as Windows sees it (Wine maps / to Z:).
wine_path() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s\n' "${path//\//\\}"
}

# A variable in the environment of every Windows program started from now on.
wine_setenv() {
    wine reg add 'HKCU\Environment' /v "$1" /t REG_SZ /d "$2" /f >/dev/null
}

wine_start() {
    WINE_WORLD=$(mktemp -d "${1:-/tmp}/quorvel-wine.XXXXXX")
    export WINEPREFIX=$WINE_WORLD/prefix
    export HOME=$WINE_WORLD/home
    export XDG_CACHE_HOME=$WINE_WORLD/cache
    export XDG_CONFIG_HOME=$WINE_WORLD/config
    export XDG_DATA_HOME=$WINE_WORLD/data
    export WINEARCH=win64
    export WINEDEBUG=-all
    # No menu entries or file associations in the (temporary) desktop, and no offer to
    # install Mono or Gecko, which nothing here needs.
    export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
    mkdir -p "$WINEPREFIX" "$HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

    # Headless, Wine finds no sound card: ALSA's null device gives it one. When a PulseAudio
    # server is reachable, Wine's Pulse driver is used instead.
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$WINE_WORLD/alsa.conf"
    export ALSA_CONFIG_PATH=$WINE_WORLD/alsa.conf

    wineserver --foreground --persistent &
    WINE_SERVER_PID=$!
    wine wineboot --init >/dev/null 2>&1

    # A fresh prefix has no Arial, the face Quorvel's windows are drawn in; Liberation Sans
    # has the same metrics. Wine's replacement table makes "Arial" a family that GDI lists,
    # which is what Qt's font database goes by. With Windows' FontSubstitutes key alone Qt
    # never sees an Arial and falls back to whatever comes first, a serif (C059) here.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null

    # The offscreen platform draws with FreeType from one folder of font files, read
    # without fontconfig: Liberation Sans alone, so that every family falls back to it.
    mkdir -p "$WINE_WORLD/fonts"
    ln -s /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf "$WINE_WORLD/fonts/"
    wine_setenv QT_QPA_FONTDIR "$(wine_path "$WINE_WORLD/fonts")"
    # A GUI-subsystem program's qDebug and warnings reach the terminal only with this.
    wine_setenv QT_FORCE_STDERR_LOGGING 1
}

# The processes still running in this prefix (Wine names the prefix in each one's environment).
# The search runs without the variable, or it would find itself.
wine_prefix_processes() {
    local line="WINEPREFIX=$WINEPREFIX"
    WINEPREFIX= grep -lzxF "$line" /proc/[0-9]*/environ 2>/dev/null | WINEPREFIX= cut -d/ -f3
}

# Every process of this prefix ended, its server included. Wine's own services (explorer,
# services, plugplay, winedevice...) outlive a server that is merely killed, and would run on
# after the prefix is gone; the server ends them when asked. Fails when some are still running
# 5 s later.
wine_end_prefix() {
    timeout 20 wineserver -k 2>/dev/null
    local i
    for i in $(seq 50); do
        [[ -z $(wine_prefix_processes) ]] && return 0
        sleep 0.1
    done
    return 1
}

wine_stop() {
    if [[ -n ${WINE_SERVER_PID:-} ]]; then
        wine_end_prefix || true
        kill "$WINE_SERVER_PID" 2>/dev/null || true
        local i
        for i in $(seq 50); do
            kill -0 "$WINE_SERVER_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$WINE_SERVER_PID" 2>/dev/null || true
        wait "$WINE_SERVER_PID" 2>/dev/null || true
        WINE_SERVER_PID=
    fi
    if [[ -n ${WINE_WORLD:-} ]]; then
        rm -rf "$WINE_WORLD"
        WINE_WORLD=
    fi
}
