#!/usr/bin/env bash
# Puts beside a cross-built Windows program every DLL and Qt plugin it needs, from the cache
# that tools/windows/build.sh fills:
#
#   bash tools/windows/deploy.sh <folder> <cache> [--offscreen] <exe or dll>...
#
# The plugins are the ones Quorvel loads at run time (Qt never names them in an import
# table); every DLL is then found by following the import tables of the programs and
# plugins, so nothing is listed by hand that the linker already knows. A DLL that is neither
# ours nor one that Windows itself provides (as Wine's copy of the system DLLs tells) fails
# the deployment rather than a user's start-up. Qt's texts in Portuguese go into translations/.
# --offscreen adds the offscreen platform that the unit tests run on.
set -euo pipefail

dest=$1
cache=$2
shift 2
offscreen=
if [[ ${1:-} == --offscreen ]]; then
    offscreen=1
    shift
fi
triplet=x86_64-w64-mingw32
objdump=$triplet-objdump

search=(
    "$cache/qt/bin"
    "$cache/espeak-ng/bin"
    "$cache/openssl/bin"
    "$cache/mosquitto/bin"
    /usr/lib/gcc/$triplet/12-posix
    /usr/$triplet/lib
)
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

plugins=(
    platforms/qwindows.dll
    styles/qwindowsvistastyle.dll
    imageformats/qjpeg.dll imageformats/qgif.dll imageformats/qico.dll
    multimedia/windowsmediaplugin.dll
)
[[ -n $offscreen ]] && plugins+=(platforms/qoffscreen.dll)

mkdir -p "$dest"
queue=("$@")
for plugin in "${plugins[@]}"; do
    mkdir -p "$dest/$(dirname "$plugin")"
    cp "$cache/qt/plugins/$plugin" "$dest/$plugin"
    queue+=("$dest/$plugin")
done

# The voice is loaded by name at run time, never imported (Quorvel asks Windows for
# "espeak-ng.dll"): the search below, which follows imports, would not find it.
engine=("$cache"/espeak-ng/bin/libespeak-ng-*.dll)
if [[ ! -e ${engine[0]} || ! -d $cache/espeak-ng/share/espeak-ng-data ]]; then
    echo "A voz (espeak-ng e espeak-ng-data) não está em $cache: rode tools/windows/build.sh" >&2
    exit 1
fi
cp "${engine[0]}" "$dest/espeak-ng.dll"
queue+=("$dest/espeak-ng.dll")
rm -rf "$dest/espeak-ng-data"
cp -r "$cache/espeak-ng/share/espeak-ng-data" "$dest/espeak-ng-data"

# Qt's own texts in Portuguese (standard buttons, a field's edit menu), which Quorvel looks for
# in translations/ beside it. The catalogue is the same file on every system, so Debian's copy
# of the very Qt version is taken (qt6-translations-l10n); it names no other to load with it.
catalogue=$(qtpaths6 --query QT_INSTALL_TRANSLATIONS)/qtbase_pt_BR.qm
if [[ ! -e $catalogue ]]; then
    echo "$catalogue não existe: rode tools/setup.sh windows (qt6-translations-l10n)" >&2
    exit 1
fi
mkdir -p "$dest/translations"
cp "$catalogue" "$dest/translations/"

declare -A seen=()
find_dll() {
    local dir
    for dir in "${search[@]}"; do
        [[ -e $dir/$1 ]] && { printf '%s\n' "$dir/$1"; return 0; }
    done
    return 1
}

missing=()
while ((${#queue[@]})); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    for dll in $($objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
        key=${dll,,}
        [[ -v seen[$key] ]] && continue
        seen[$key]=1
        if found=$(find_dll "$dll"); then
            cp "$found" "$dest/$dll"
            queue+=("$dest/$dll")
        elif [[ -e $system_dlls/$key ]] || [[ $key == api-ms-win-* ]]; then
            :
        else
            missing+=("$dll (de $(basename "$file"))")
        fi
    done
done

if ((${#missing[@]})); then
    printf 'DLL não encontrada: %s\n' "${missing[@]}" >&2
    exit 1
fi
