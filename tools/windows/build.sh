#!/usr/bin/env bash
# Builds Quorvel for 64-bit Windows on Debian 12 and packages it, as root, from the clone:
#
#   bash tools/windows/build.sh
#
# The dependencies (Qt, espeak-ng, OpenSSL, libmosquitto) are cross-built from Debian's own
# source packages into a cache outside the clone, ${QUORVEL_CACHE:-/var/cache/quorvel}/
# windows-x64, one stamped step each: a step whose stamp is there is not done again, a step
# that fails leaves no stamp. A stamp holds the recipe it was made with (versions, options
# and a word for each fix made here), so changing an option or a version redoes that step
# and those built on it; a changed command needs its own word in the key. Then Quorvel
# is cross-built into build-windows/ and packaged into dist/ as a portable zip and an NSIS
# installer; QUORVEL_WINDOWS_BUILD and QUORVEL_WINDOWS_DIST name other folders for them (the
# tests' own, so that two builds of the clone never share one). Builds that share the cache
# take turns.
set -euo pipefail

# Everything runs inside main, read whole before it starts, so that editing this file while
# a long build runs cannot change what the running copy does.
main() {
    cd "$(dirname "${BASH_SOURCE[0]}")/../.."
    root=$PWD
    here=$root/tools/windows
    cache=${QUORVEL_CACHE:-/var/cache/quorvel}/windows-x64
    triplet=x86_64-w64-mingw32
    build=${QUORVEL_WINDOWS_BUILD:-$root/build-windows}
    dist=${QUORVEL_WINDOWS_DIST:-$root/dist}
    mkdir -p "$cache/stamps" "$cache/logs" "$cache/src"
    local started=$SECONDS
    exec 9>"$cache/.lock"
    if ! flock -n 9; then
        say "Outra compilação está usando $cache: aguardando que ela termine..."
        flock 9
    fi

    timed pacotes "Instalando os pacotes do Debian (grupo windows)" install_packages
    # The toolchain file is copied into the cache because the cross Qt records its path: the
    # cache must not depend on where this clone lives.
    cp "$here/toolchain.cmake" "$cache/toolchain.cmake.new"
    cmp -s "$cache/toolchain.cmake.new" "$cache/toolchain.cmake" 2>/dev/null \
        && rm "$cache/toolchain.cmake.new" || mv "$cache/toolchain.cmake.new" "$cache/toolchain.cmake"
    toolchain=$cache/toolchain.cmake
    toolchain_key=$(sha256sum <"$toolchain" | cut -c1-16)

    for package in qt6-base qt6-shadertools qt6-multimedia openssl mosquitto; do
        stamped "fonte-$package" "Baixando o código-fonte do Debian: $package" "debian-source $package" \
            fetch_source "$package"
    done
    # Bookworm's espeak-ng cannot be had whole from the archive this project reaches (its
    # orig tarball answers 404), so a later Debian release's is taken when it must be: the
    # functions Quorvel calls are the same in both. Built first: it takes a minute, and a
    # failure shows before Qt's half hour rather than after it.
    stamped fonte-espeak-ng "Baixando o código-fonte do Debian: espeak-ng" \
        "debian-source espeak-ng ${espeak_fallback_suites[*]} sha256" fetch_source espeak-ng "${espeak_fallback_suites[@]}"
    stamped espeak-ng "Compilando a biblioteca espeak-ng e a voz pt-BR" \
        "espeak-ng $(source_version espeak-ng) $toolchain_key ${espeak_options[*]} native-data pt-br" build_espeak_ng

    qtbase_key="qtbase $(source_version qt6-base) $toolchain_key ${qtbase_options[*]}"
    stamped qtbase "Compilando o Qt base (demora: 20 a 30 minutos em 2 núcleos)" "$qtbase_key" build_qtbase
    shadertools_key="$qtbase_key | shadertools $(source_version qt6-shadertools)"
    stamped qtshadertools "Compilando o Qt Shader Tools" "$shadertools_key" build_qtshadertools
    multimedia_key="$shadertools_key | multimedia $(source_version qt6-multimedia) ${multimedia_options[*]} mfplat-fix"
    stamped qtmultimedia "Compilando o Qt Multimedia" "$multimedia_key" build_qtmultimedia

    openssl_key="openssl $(source_version openssl) $toolchain_key ${openssl_options[*]}"
    stamped openssl "Compilando o OpenSSL" "$openssl_key" build_openssl
    stamped mosquitto "Compilando a biblioteca libmosquitto (MQTT com TLS)" \
        "$openssl_key | mosquitto $(source_version mosquitto) ${mosquitto_options[*]} import-lib" build_mosquitto

    timed quorvel "Compilando o Quorvel para Windows em $build" build_quorvel
    version=$(sed -n 's/^QUORVEL_PACKAGE_VERSION=//p' "$build/quorvel-version.txt")
    version4=$(sed -n 's/^QUORVEL_VERSION4=//p' "$build/quorvel-version.txt")
    timed pacote "Montando os pacotes em $dist (zip portátil e instalador)" package

    say "Pronto em $(elapsed $((SECONDS - started))):"
    say "  $dist/Quorvel-$version-windows-x64.zip"
    say "  $dist/Quorvel-$version-windows-x64-setup.exe"
}

say() { printf '%s\n' "$*"; }

elapsed() {
    local s=$1
    if ((s >= 60)); then printf '%d min %02d s' $((s / 60)) $((s % 60)); else printf '%d s' "$s"; fi
}

# Runs one step in a subshell with its output in a log, printing its title and how long it
# took. A failed step shows the end of its log and ends the build.
#
# Neither this nor stamped may be called as part of a condition (if, ||, &&): bash would
# then ignore set -e inside the step, and a failed command would not stop it.
timed() {
    local name=$1 title=$2
    shift 2
    say "==> $title..."
    local start=$SECONDS log=$cache/logs/$name.log status
    set +e
    (set -e; "$@") >"$log" 2>&1
    status=$?
    set -e
    if ((status != 0)); then
        say "ERRO: $title falhou depois de $(elapsed $((SECONDS - start))). Últimas linhas de $log:" >&2
        tail -n 40 "$log" >&2
        exit "$status"
    fi
    say "    $title: concluído em $(elapsed $((SECONDS - start)))"
}

# A timed step done only when its stamp is missing or was made with another recipe (key).
stamped() {
    local name=$1 title=$2 key=$3
    shift 3
    local stamp=$cache/stamps/$name
    if [[ -e $stamp ]] && [[ $(head -n 1 "$stamp") == "$key" ]]; then
        say "==> $title: já pronto no cache"
        return 0
    fi
    rm -f "$stamp"
    timed "$name" "$title" "$@"
    printf '%s\n%s\n' "$key" "$(date -u '+%Y-%m-%d %H:%M:%S UTC')" >"$stamp"
}

install_packages() {
    # apt-get source needs the deb-src twin of the system's sources.
    if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        if [[ -e /etc/apt/sources.list.d/debian.sources ]]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                >/etc/apt/sources.list.d/quorvel-deb-src.sources
        else
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/quorvel-deb-src.list
        fi
        apt-get update -qq
    fi
    bash "$root/tools/setup.sh" windows
}

# Unpacks a Debian source package (with Debian's patches) into <cache>/src/<package>, once
# its files match the SHA256 sums of its .dsc. The newest version of the system's release that
# can be downloaded whole is taken; when none can, the newest of each suite named after the
# package, in turn.
fetch_source() {
    local package=$1
    shift
    local dest=$cache/src/$package download=$cache/src/$package.download
    rm -rf "$dest" "$download"
    mkdir -p "$download"
    local suite versions version ok=
    for suite in "" "$@"; do
        [[ -z $suite ]] || add_suite "$suite"
        versions=$(apt_of "$suite" apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -urV) || true
        [[ -n $versions ]] || say "nenhuma versão de $package nas fontes deb-src ${suite:-do sistema}"
        for version in $versions; do
            if (cd "$download" && apt_of "$suite" apt-get source -q --download-only "$package=$version"); then
                ok=$version
                break 2
            fi
            find "$download" -mindepth 1 -delete
        done
    done
    [[ -n $ok ]] || { say "não foi possível baixar o código-fonte de $package"; return 1; }
    local dsc
    dsc=$(cd "$download" && ls -- *.dsc)
    awk '/^Checksums-Sha256:/ { on = 1; next } on && /^ / { print $1 "  " $3; next } { on = 0 }' \
        "$download/$dsc" >"$download/SHA256SUMS"
    [[ -s $download/SHA256SUMS ]] || { say "$dsc não traz somas SHA256"; return 1; }
    (cd "$download" && sha256sum --strict -c SHA256SUMS)
    dpkg-source -x --no-copy "$download/$dsc" "$dest"
    printf '%s\n' "$ok" >"$dest/.debian-version"
    rm -rf "$download"
}

# apt-get or apt-cache ($2...) over the deb-src of suite $1 alone (none: the system's own),
# whose lists add_suite keeps in the cache: the system's apt never sees them, so no other
# package's source can come from there.
apt_of() {
    local suite=$1
    shift
    if [[ -z $suite ]]; then
        "$@"
        return
    fi
    local dir=$cache/apt/$suite
    "$1" -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts="$dir/sources.list.d" \
        -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" "${@:2}"
}

# The suite's sources from the mirror of the system's own release, signed by the same keys.
add_suite() {
    local suite=$1 dir=$cache/apt/$1 codename mirror
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Sources' "Codename: $codename" | head -n 1)
    [[ -n $mirror ]] || { say "nenhum espelho deb-src de $codename"; return 1; }
    rm -rf "$dir"
    mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
    printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s %s main\n' "$mirror" "$suite" \
        >"$dir/sources.list"
    apt_of "$suite" apt-get update -q
}

source_version() { cat "$cache/src/$1/.debian-version" 2>/dev/null || echo none; }

# Only what Quorvel and its tests use: Core, Gui, Widgets, Network, Test, the windows and
# offscreen platforms and the styles; and Concurrent, whose headers Qt Multimedia's Windows
# plugin includes. The rest is left out to keep a cold build short. Direct2D stays: without
# it Qt Gui leaves out the DirectWrite font database that the windows platform still uses.
qtbase_options=(
    -release -shared
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-pkg-config -no-openssl
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
    -no-feature-sql -no-feature-printsupport -no-feature-xml -no-feature-graphicsview
    -no-feature-vulkan
    # Debian's cleaned tarball lacks the wintab headers.
    -no-feature-tabletevent
)

build_qtbase() {
    local src=$cache/src/qt6-base work=$cache/build/qtbase
    rm -rf "$cache/qt"
    mkdir -p "$work"
    # A build folder left by a failed attempt is reused: ninja only redoes what is missing.
    rm -f "$work/CMakeCache.txt"
    (cd "$work" && "$src/configure" -prefix "$cache/qt" "${qtbase_options[@]}" \
        -xplatform win32-g++ -device-option CROSS_COMPILE=$triplet- -qt-host-path /usr \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
    cmake --build "$work"
    cmake --install "$work"
}

build_qtshadertools() {
    local src=$cache/src/qt6-shadertools work=$cache/build/qtshadertools
    mkdir -p "$work"
    rm -f "$work/CMakeCache.txt"
    (cd "$work" && "$cache/qt/bin/qt-configure-module" "$src")
    cmake --build "$work"
    cmake --install "$work"
}

multimedia_options=(-no-feature-spatialaudio -no-feature-ffmpeg)

build_qtmultimedia() {
    local src=$cache/src/qt6-multimedia work=$cache/build/qtmultimedia
    local mingw=/usr/$triplet

    # Qt 6.4.2 asks for "Mfplat.dll", to which QSystemLibrary appends a second ".dll": Media
    # Foundation's resampler never loads and every format conversion fails with OpenError.
    local header=$src/src/multimedia/windows/qwindowsmediafoundation_p.h
    sed -i 's/QStringLiteral("Mfplat\.dll")/QStringLiteral("Mfplat")/' "$header"
    grep -q 'QStringLiteral("Mfplat")' "$header"

    # Its Windows sources name some headers in mixed case (Mferror.h, InitGuid.h, QUrl.h...)
    # while MinGW and Qt install them in lower case: a folder of links with the names asked
    # for, on the include path, serves them on a case-sensitive file system.
    local cased=$cache/build/mixed-case-include
    rm -rf "$cased"
    mkdir -p "$cased"
    local name lower target
    for name in $(grep -rhoE '#\s*include\s*[<"][A-Za-z0-9_]+\.h[>"]' "$src/src" \
                  | sed -E 's/.*[<"](.*)[>"]/\1/' | sort -u); do
        [[ -e $mingw/include/$name ]] && continue
        lower=${name,,}
        [[ $lower == "$name" ]] && continue
        for target in "$mingw/include/$lower" "$cache/qt/include/QtCore/$lower"; do
            if [[ -e $target ]]; then
                ln -s "$target" "$cased/$name"
                break
            fi
        done
    done
    say "cabeçalhos com maiúsculas servidos por links: $(ls "$cased" | tr '\n' ' ')"

    mkdir -p "$work"
    rm -f "$work/CMakeCache.txt"
    # Without these the Media Foundation backend is left out without a word.
    (cd "$work" && "$cache/qt/bin/qt-configure-module" "$src" "${multimedia_options[@]}" -- \
        -DCMAKE_CXX_FLAGS="-I$cased" -DCMAKE_C_FLAGS="-I$cased" \
        -DWMF_MF_LIBRARY=$mingw/lib/libmf.a \
        -DWMF_MFUUID_LIBRARY=$mingw/lib/libmfuuid.a \
        -DWMF_MFPLAT_LIBRARY=$mingw/lib/libmfplat.a \
        -DWMF_MFCORE_LIBRARY=$mingw/lib/libmfcore.a \
        -DWMF_PROPSYS_LIBRARY=$mingw/lib/libpropsys.a)
    grep -q '^QT_FEATURE_wmf:INTERNAL=ON' "$work/CMakeCache.txt" \
        || { say "o Qt Multimedia ficou sem o Windows Media Foundation"; return 1; }
    cmake --build "$work"
    cmake --install "$work"
    [[ -e $cache/qt/plugins/multimedia/windowsmediaplugin.dll ]]
}

# Debian 13's espeak-ng (1.52) when bookworm's cannot be downloaded.
espeak_fallback_suites=(trixie)

# Quorvel has the engine synthesize in memory, synchronously, into a callback: no sound
# output (pcaudiolib), no thread of its own (async), no other synthesizers or speed-up (klatt,
# speechplayer, mbrola, sonic), none of the large extra dictionaries. Each one left out is
# also less to compile.
espeak_options=(
    --without-pcaudiolib --without-async
    --without-klatt --without-speechplayer --without-mbrola --without-sonic
    --without-extdict-ru --without-extdict-cmn --without-extdict-yue
    --disable-dependency-tracking
)
# What platform/speech.cpp looks up in the library.
espeak_functions=(espeak_Initialize espeak_SetVoiceByName espeak_SetSynthCallback espeak_SetParameter espeak_Synth)

build_espeak_ng() {
    local src=$cache/src/espeak-ng work=$cache/build/espeak-ng prefix=$cache/espeak-ng
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    cp -a "$src" "$work/native"
    (cd "$work/native" && ./autogen.sh)
    # Its makefiles find the data's sources and a header of their own only in the source
    # folder: each build gets a copy.
    cp -a "$work/native" "$work/cross"

    # The voice data is made by running espeak-ng itself, so a native build of the same
    # source compiles it (the files are the same on Windows: both little-endian). It runs
    # once: a static program, lightly optimised, is the quickest to build; the DLL, stripped in
    # the package, gets no debugging information either. The two builds run side by side,
    # since their configure scripts, half the time here, keep one core each.
    (
        cd "$work/native"
        ./configure "${espeak_options[@]}" --disable-shared CFLAGS=-O1
        make -j"$(nproc)" src/espeak-ng
        # The phoneme tables, the intonations and the Portuguese dictionary.
        make pt
    ) >"$work/native.log" 2>&1 &
    local native=$!
    (
        cd "$work/cross"
        ./configure --host=$triplet "${espeak_options[@]}" --disable-static \
            CC=$triplet-gcc-posix CXX=$triplet-g++-posix CFLAGS=-O2
        # libtool makes a Windows DLL only of a library that declares no undefined symbols.
        make -j"$(nproc)" src/libespeak-ng.la LDFLAGS=-no-undefined
    ) >"$work/cross.log" 2>&1 &
    local cross=$!
    local failed=()
    wait "$native" || failed+=(native)
    wait "$cross" || failed+=(cross)
    cat "$work/native.log" "$work/cross.log"
    if ((${#failed[@]})); then
        say "falhou: ${failed[*]}; fim do registro:"
        tail -n 30 "$work/${failed[0]}.log"
        return 1
    fi

    local dll exports name
    dll=$(ls "$work"/cross/src/.libs/libespeak-ng-*.dll)
    exports=$($triplet-objdump -p "$dll")
    for name in "${espeak_functions[@]}"; do
        grep -qE "\] $name\$" <<<"$exports" || { say "$(basename "$dll") não exporta $name"; return 1; }
    done
    mkdir -p "$prefix/bin" "$prefix/include/espeak-ng"
    cp "$dll" "$prefix/bin/"
    cp "$src"/src/include/espeak-ng/*.h "$prefix/include/espeak-ng/"

    # Only what the pt-BR voice reads: the phoneme tables, the intonations, the Portuguese
    # dictionary and the voice's definition (the other languages' take 1.5 MB more).
    local data=$prefix/share/espeak-ng-data from=$work/native/espeak-ng-data
    mkdir -p "$data/lang/roa"
    cp "$from"/{phontab,phonindex,phondata,intonations,pt_dict} "$data/"
    cp "$from/lang/roa/pt-BR" "$data/lang/roa/"
    # Those files alone say a call, at Quorvel's pace: more than a second of speech.
    "$work/native/src/espeak-ng" --path="$prefix/share" -v pt-br -s 140 -w "$work/senha.wav" "Senha quarenta e cinco"
    (($(stat -c %s "$work/senha.wav") > 44100))
    rm -rf "$work"
}

openssl_options=(shared no-tests --libdir=lib)

build_openssl() {
    local src=$cache/src/openssl work=$cache/build/openssl prefix=$cache/openssl
    rm -rf "$work" "$prefix"
    cp -a "$src" "$work"
    (cd "$work" \
        && ./Configure mingw64 "${openssl_options[@]}" --prefix="$prefix" \
            --cross-compile-prefix=$triplet- CC=gcc-posix CXX=g++-posix \
        && make -j"$(nproc)" build_libs \
        && make install_dev)
    ls "$prefix"/bin/libcrypto-3-x64.dll "$prefix"/bin/libssl-3-x64.dll
}

# The client library alone, with TLS through the OpenSSL above.
mosquitto_options=(
    -DWITH_TLS=ON -DWITH_TLS_PSK=ON -DWITH_EC=ON -DWITH_THREADING=ON -DWITH_SOCKS=ON
    -DWITH_SRV=OFF -DWITH_CJSON=OFF -DWITH_LIB_CPP=OFF -DWITH_STATIC_LIBRARIES=OFF
    -DWITH_BROKER=OFF -DWITH_CLIENTS=OFF -DWITH_APPS=OFF -DWITH_PLUGINS=OFF -DDOCUMENTATION=OFF
)

build_mosquitto() {
    local src=$cache/src/mosquitto work=$cache/build/mosquitto prefix=$cache/mosquitto
    rm -rf "$work" "$prefix"
    cp -a "$src" "$work"
    # On Windows it expects pthreads-win32 at a fixed C:\ path; MinGW's posix compilers come
    # with winpthreads.
    perl -0pi -e 's/if \(CMAKE_CL_64\).*?endif \(CMAKE_CL_64\)\n(\s*)set \(PTHREAD_INCLUDE_DIR [^\n]*/set (PTHREAD_LIBRARIES pthread)\n$1set (PTHREAD_INCLUDE_DIR "")/s' \
        "$work/CMakeLists.txt"
    if grep -q pthreadVC2 "$work/CMakeLists.txt"; then
        say "o CMakeLists.txt do mosquitto mudou: ajuste a troca do pthreads-win32"
        return 1
    fi
    cmake -S "$work" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
        "${mosquitto_options[@]}" -DCMAKE_FIND_ROOT_PATH="$cache/openssl"
    # The TLS libraries must be ours, not anything else CMake could come across.
    grep -q "^libmosquitto_LIB_DEPENDS:.*$cache/openssl/lib/libssl.dll.a" "$work/build/CMakeCache.txt"
    cmake --build "$work/build"
    cmake --install "$work/build"
    # Its install rule names no ARCHIVE destination, so the import library a program links
    # against is left in the build folder.
    cp "$work/build/lib/libmosquitto.dll.a" "$prefix/lib/"
    rm -f "$prefix/lib/pkgconfig/libmosquittopp.pc"
    ls "$prefix"/bin/libmosquitto.dll
}

# Its tests run under Wine when CTest runs them (tests/windows/unit.sh gives Wine a world).
build_quorvel() {
    "$cache/qt/bin/qt-cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DESPEAK_NG_HEADER_DIR="$cache/espeak-ng/include" \
        -DQUORVEL_MOSQUITTO_INCLUDE="$cache/mosquitto/include" \
        -DQUORVEL_MOSQUITTO_LIBRARY="$cache/mosquitto/lib/libmosquitto.dll.a" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="bash;$here/wine-run.sh" \
        -DCMAKE_PROJECT_Quorvel_INCLUDE="$here/project-version.cmake"
    cmake --build "$build"
    [[ -e $build/quorvel-version.txt ]]
    # Each test runs where it was built with what the package carries beside quorvel.exe,
    # and the offscreen platform.
    local folder
    for folder in $(find "$build" -name 'tst_*.exe' -printf '%h\n' | sort -u); do
        bash "$here/deploy.sh" "$folder" "$cache" --offscreen "$folder"/tst_*.exe
    done
}

# The portable folder, zipped, and the installer made from the same folder.
package() {
    local work=$build/package
    local stage=$work/Quorvel
    rm -rf "$work"
    mkdir -p "$stage" "$dist"
    cp "$build/quorvel.exe" "$stage/"
    bash "$here/deploy.sh" "$stage" "$cache" "$stage/quorvel.exe"
    # The symbol tables MinGW leaves in release builds are of no use to a user: without them
    # the folder is less than half the size.
    find "$stage" -name '*.dll' -o -name '*.exe' | xargs $triplet-strip --strip-unneeded
    # Notepad on older Windows reads a text file as UTF-8 only with the mark, and wants CR LF.
    { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$here/LEIA-ME.txt"; } >"$stage/LEIA-ME.txt"
    cp "$root/LICENSE" "$stage/LICENSE"
    copy_licences "$stage/licencas"
    find "$stage" -type f | sed "s|^$stage/||" | sort

    local zip=$dist/Quorvel-$version-windows-x64.zip
    local setup=$dist/Quorvel-$version-windows-x64-setup.exe
    rm -f "$zip" "$setup"
    (cd "$work" && zip -q -r -9 "$zip" Quorvel)

    # The uninstaller removes what was installed and nothing else: this list, from the
    # folder itself.
    local name
    {
        for name in $(cd "$stage" && find . -mindepth 1 -maxdepth 1 -type f | sed 's|^\./||' | sort); do
            printf 'Delete "$INSTDIR\\%s"\n' "$name"
        done
        for name in $(cd "$stage" && find . -mindepth 1 -maxdepth 1 -type d | sed 's|^\./||' | sort); do
            printf 'RMDir /r "$INSTDIR\\%s"\n' "$name"
        done
    } >"$work/files.nsh"
    icotool -c -o "$work/quorvel.ico" "$root/resources/pictures/bell-16.png" "$root/resources/pictures/bell-32.png"
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DVERSION4="$version4" -DSOURCE="$stage" \
        -DFILES="$work/files.nsh" -DICON="$work/quorvel.ico" -DOUTFILE="$setup" "$here/installer.nsi"
    ls -l "$zip" "$setup"
}

# The licences of what the package carries besides Quorvel, from the same sources.
copy_licences() {
    local dest=$1 src=$cache/src
    mkdir -p "$dest"
    cp "$src/qt6-base/LICENSES/LGPL-3.0-only.txt" "$dest/Qt-LGPL-3.0.txt"
    cp "$src/qt6-base/LICENSES/GPL-3.0-only.txt" "$dest/Qt-GPL-3.0.txt"
    cp "$src/openssl/LICENSE.txt" "$dest/OpenSSL-Apache-2.0.txt"
    cp "$src/mosquitto/epl-v20" "$dest/mosquitto-EPL-2.0.txt"
    cp "$src/mosquitto/edl-v10" "$dest/mosquitto-EDL-1.0.txt"
    cp "$src/espeak-ng/COPYING" "$dest/espeak-ng-GPL-3.0.txt"
    # Its character tables come from Unicode's data, under Unicode's licence.
    cp "$src/espeak-ng/COPYING.UCD" "$dest/espeak-ng-Unicode-data.txt"
    cp /usr/share/doc/gcc-mingw-w64-base/copyright "$dest/MinGW-w64-GCC.txt"
    cp /usr/share/doc/mingw-w64-common/copyright "$dest/MinGW-w64.txt"
    local file
    for file in "$dest"/*.txt; do
        sed -i 's/\r\?$/\r/' "$file"
    done
}

main "$@"
exit
