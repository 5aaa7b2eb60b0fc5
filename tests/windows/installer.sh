#!/usr/bin/env bash
# The Windows installer as an office's attendant runs it, silently (/S) and for their user
# alone, under Wine on a real X server (Xvfb with openbox): the program it installs started
# from there once, a call made and the console closed, then its uninstaller, which must take
# the program away and leave the day's log and the logo.
#
#   bash tests/windows/installer.sh <cross build folder> <dist folder> <folder for screenshots>
set -uo pipefail

if (($# != 3)); then
    echo "usage: $0 <cross build folder> <dist folder> <artifact folder>" >&2
    exit 2
fi
cross=$(readlink -f -- "$1")
dist=$(readlink -f -- "$2")
mkdir -p -- "$3" && out=$(cd -- "$3" && pwd)
source "$(dirname "$0")/../e2e/lib.sh"

require Xvfb openbox xdotool xprop xwininfo import wine
version=$(sed -n 's/^QUORVEL_PACKAGE_VERSION=//p' "$cross/quorvel-version.txt")
setup=$dist/Quorvel-$version-windows-x64-setup.exe
[[ -n $version && -f $setup ]] || die "the installer of the build's version is in $dist" "version '$version'"

start_xvfb
start_openbox
start_wine

# Where Windows keeps this user's programs and Start menu, as Linux paths.
windows_folder() { winepath -u "$(wine cmd /c "echo $1" | tr -d '\r')"; }
app=$(windows_folder '%LOCALAPPDATA%')/Programs/Quorvel
menu=$(windows_folder '%APPDATA%')/Microsoft/Windows/'Start Menu'/Programs
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel'

check "the installer runs silently (/S) and ends with status 0" wine "$setup" /S
check "quorvel.exe is installed in %LOCALAPPDATA%\\Programs\\Quorvel" test -f "$app/quorvel.exe"
check "Qt's texts in Portuguese are installed beside it" test -f "$app/translations/qtbase_pt_BR.qm"
check "the Start menu has its shortcut" test -f "$menu/Quorvel.lnk"
# A shortcut keeps its arguments in UTF-16.
issuing_lnk="$menu/Quorvel - Emissão de Senhas.lnk"
starts_issuing() { LC_ALL=C grep -qaP -e '-\x00-\x00e\x00m\x00i\x00s\x00s\x00o\x00r\x00' "$issuing_lnk"; }
check "the Start menu has \"Quorvel - Emissão de Senhas\", which starts quorvel.exe --emissor" starts_issuing
registered() { wine reg query "$uninstall_key" /v DisplayVersion | tr -d '\r' | grep -q "REG_SZ *$version\$"; }
check "the user's list of programs has Quorvel $version, with its uninstaller" registered

# =============================================================================================
# The installed program, once

cp "$(dirname "$0")/../../resources/pictures/panel-logo.png" "$app/LOGO.JPG"
start_windows_program "$app" || die "the installed program opens its console" "no window titled '$QUORVEL_TITLE'"
pass "the installed program opens its console"
focus_console
xdotool key 7 Return
check "a call writes the day's log beside the installed quorvel.exe" poll 5000 log_has 7
check "closing the console ends the installed program with status 0" close_console_checked

# =============================================================================================
# The uninstaller

check "the uninstaller runs silently (/S)" wine "$app/desinstalar.exe" /S
# It works from a copy of itself and returns at once: its work is waited for, to its last
# step (the user's list of programs), since the files go first and the shortcut after them.
not_registered() { ! wine reg query "$uninstall_key" >/dev/null 2>&1; }
check "Quorvel leaves the user's list of programs" poll 20000 not_registered
uninstalled() { [[ ! -e $app/quorvel.exe && ! -e $app/desinstalar.exe ]]; }
check "the uninstaller removes quorvel.exe and itself" uninstalled
check "the uninstaller removes the DLLs, the plugin folders and the Start menu shortcuts" \
    eval '[[ -z $(find "$app" -name "*.dll") && ! -d $app/platforms && ! -e $menu/Quorvel.lnk && ! -e $issuing_lnk ]]'
left() { why="left: $(ls -A "$app" 2>/dev/null | tr '\n' ' ')"; [[ $(ls -A "$app" | grep -vc -e '^QUORVEL_LOG_.*\.TXT$' -e '^LOGO\.JPG$') == 0 ]] && log_has 7 && [[ -f $app/LOGO.JPG ]]; }
check "the day's log (with its call) and LOGO.JPG stay, and nothing else" left
