#!/usr/bin/env bash
# Builds the Debian 12 packages of Quorvel into dist/, as root, from the clone:
#
#   bash tools/linux/build.sh
#
#   quorvel       the program under /usr, its menu entries and icons; each user's data in
#                 ~/Quorvel (the program's choice when it runs from under /usr)
#   quorvel-sala  the room's server: the queue keeper as the service quorvel-fila@<sala>
#                 under the system user quorvel-fila, each room's folder in /var/lib/quorvel,
#                 and the scripts that set a room up
#
# A Release build in build-deb/ (QUORVEL_DEB_BUILD names another folder, which is used as it
# is when already configured; QUORVEL_DEB_DIST another for the packages). The version is the project's (CMakeLists.txt, shown as
# major.minor.tweak, as the Windows packages are) with the Debian revision
# QUORVEL_DEB_REVISION (1 unless given): a higher revision makes an upgrade of the same
# program, which is how tests/linux/packages.sh tries one. Dependencies come from the
# binaries (dpkg-shlibdeps), plus the few loaded at run time that it cannot see.
set -euo pipefail

main() {
    cd "$(dirname "${BASH_SOURCE[0]}")/../.."
    root=$PWD
    here=$root/tools/linux
    build=${QUORVEL_DEB_BUILD:-$root/build-deb}
    dist=${QUORVEL_DEB_DIST:-$root/dist}
    revision=${QUORVEL_DEB_REVISION:-1}
    [[ $revision =~ ^[0-9]+$ ]] || fail "QUORVEL_DEB_REVISION deve ser um número: $revision"

    bash tools/setup.sh program linux
    # A folder already configured (the tests' build) is packaged as it is: the program finds
    # its data by where it is installed, so any build of it makes the same package.
    if [[ ! -e $build/CMakeCache.txt ]]; then
        say "Configurando o Quorvel para o pacote em $build..."
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    fi
    say "Compilando o Quorvel em $build..."
    cmake --build "$build" --target quorvel -- ${QUORVEL_JOBS:+-j"$QUORVEL_JOBS"} >/dev/null
    QUORVEL_PACKAGE_VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION_\(MAJOR\|MINOR\|TWEAK\):STATIC=//p' \
                              "$build/CMakeCache.txt" | paste -sd.)
    [[ $QUORVEL_PACKAGE_VERSION =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "a versão do projeto não foi achada em $build"
    version=$QUORVEL_PACKAGE_VERSION-$revision
    arch=$(dpkg --print-architecture)

    stage=$build/deb
    rm -rf "$stage"
    mkdir -p "$dist"
    stage_program "$stage/quorvel"
    stage_room "$stage/quorvel-sala"
    local package file
    for package in quorvel quorvel-sala; do
        rm -f "$dist/${package}_"*.deb
        dpkg-deb --root-owner-group -Zxz --build "$stage/$package" "$dist" >/dev/null
        file=$(ls "$dist/${package}_"*.deb)
        say "Pronto: $file ($(du -k "$file" | cut -f1) KiB)"
    done
}

say() { printf '%s\n' "$*"; }
fail() { say "build.sh: $*" >&2; exit 2; }

# The menu entries: file, name, arguments, comment. All open the program from the user's
# ~/Quorvel (the program makes it); only the arguments differ.
desktop_entries=(
    "quorvel|Quorvel||Chama as senhas do guichê no painel do público"
    "quorvel-painel-sala|Quorvel - Painel da Sala|--painel-sala|Mostra e anuncia as chamadas de todos os guichês da sala"
    "quorvel-emissor|Quorvel - Emissão de Senhas|--emissor|Emite as senhas da sala, na recepção ou no totem"
    "quorvel-relatorio|Quorvel - Relatório da Sala|--relatorio|Tempos de espera e de atendimento da sala, por dia, guichê e categoria"
)

stage_program() {
    local dir=$1 doc=$1/usr/share/doc/quorvel
    install -D -m 755 "$build/quorvel" "$dir/usr/bin/quorvel"
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$dir/usr/bin/quorvel"
    local size
    for size in 16 32 128; do
        install -D -m 644 "resources/pictures/bell-$size.png" "$dir/usr/share/icons/hicolor/${size}x$size/apps/quorvel.png"
    done
    local entry file name args comment
    for entry in "${desktop_entries[@]}"; do
        IFS='|' read -r file name args comment <<<"$entry"
        install -d "$dir/usr/share/applications"
        printf '%s\n' "[Desktop Entry]" "Type=Application" "Name=$name" "GenericName=Chamador de senhas" \
            "Comment=$comment" "Exec=quorvel${args:+ $args}" "Icon=quorvel" "Terminal=false" "Categories=Office;" \
            "Keywords=senha;fila;atendimento;guichê;" "StartupWMClass=quorvel" >"$dir/usr/share/applications/$file.desktop"
    done
    install -D -m 644 "$here/quorvel.1" "$dir/usr/share/man/man1/quorvel.1"
    gzip -9n "$dir/usr/share/man/man1/quorvel.1"
    docs "$dir" quorvel
    install -D -m 755 "$here/quorvel.postrm" "$dir/DEBIAN/postrm"
    # What shlibdeps cannot see: the voice, loaded at run time (libespeak-ng1, which brings the
    # pt-BR data); Qt's own texts in Portuguese (the standard buttons), data files; the fonts
    # "Arial" resolves to, which the panel's layout is measured with.
    control "$dir" quorvel "$(shlibdeps "$dir/usr/bin/quorvel"), libespeak-ng1, qt6-translations-l10n, fonts-liberation" \
        "chamador de senhas de guichês / queue-ticket caller" \
        "O atendente digita a senha e tecla Enter; o painel do público a mostra em
 letras grandes, com as três chamadas anteriores, e anuncia a chamada em voz.
 Numa sala com vários guichês, o mesmo programa é o painel da TV, o emissor de
 senhas e o relatório do gerente. Os registros, o LOGO.JPG e o QUORVEL.INI de
 cada usuário ficam em ~/Quorvel.
 .
 The attendant types a ticket number and presses Enter; the public panel shows
 it in large type with the three calls before it and announces it aloud. In a
 room of counters the same program is the room's screen, the ticket issuer and
 the manager's report. Each user's logs, LOGO.JPG and QUORVEL.INI live in
 ~/Quorvel."
}

stage_room() {
    local dir=$1 share=$1/usr/share/quorvel-sala
    install -D -m 644 "$here/quorvel-fila@.service" "$dir/lib/systemd/system/quorvel-fila@.service"
    install -D -m 755 tools/sala/configurar-servidor.sh "$dir/usr/sbin/quorvel-configurar-sala"
    # The packaged copy of the keeper's installer uses the packaged program and unit.
    install -d "$dir/usr/sbin"
    sed 's/^packaged=0$/packaged=1/' tools/sala/instalar-fila.sh >"$dir/usr/sbin/quorvel-instalar-fila"
    chmod 755 "$dir/usr/sbin/quorvel-instalar-fila"
    grep -q '^packaged=1$' "$dir/usr/sbin/quorvel-instalar-fila" || fail "instalar-fila.sh perdeu a linha packaged=0"
    install -D -m 755 tools/sala/gerar-certificados.sh "$share/gerar-certificados.sh"
    install -d -m 755 "$dir/var/lib/quorvel"
    docs "$dir" quorvel-sala
    local script
    for script in postinst prerm postrm; do
        install -D -m 755 "$here/quorvel-sala.$script" "$dir/DEBIAN/$script"
    done
    # What shlibdeps cannot see: the broker itself; the program (the keeper is quorvel --fila);
    # adduser for the system user; deb-systemd-helper and deb-systemd-invoke in the scripts.
    control "$dir" quorvel-sala "quorvel (= $version), mosquitto, adduser, init-system-helpers (>= 1.54~)" \
        "servidor da sala do Quorvel / Quorvel room server" \
        "Instala a fila de senhas da sala (quorvel --fila) como o serviço systemd
 quorvel-fila@<sala>, sob o usuário de sistema quorvel-fila, com o banco e o
 QUORVEL.INI de cada sala em /var/lib/quorvel/<sala>, e os comandos que
 configuram a sala no Mosquitto (quorvel-configurar-sala) e instalam a sua
 fila (quorvel-instalar-fila).
 .
 Installs the room's ticket queue keeper (quorvel --fila) as the systemd
 service quorvel-fila@<room>, run as the system user quorvel-fila, with each
 room's database and QUORVEL.INI in /var/lib/quorvel/<room>, and the commands
 that set the room up on Mosquitto and install its keeper." \
        all
}

docs() {
    local dir=$1 package=$2 doc=$1/usr/share/doc/$2
    install -d "$doc"
    sed "s/@PACKAGE@/$package/" "$here/copyright" >"$doc/copyright"
    {
        printf '%s (%s) bookworm; urgency=medium\n\n' "$package" "$version"
        printf '  * Pacote do Quorvel %s para o Debian 12.\n\n' "$QUORVEL_PACKAGE_VERSION"
        printf ' -- %s  %s\n' "$maintainer" "$(date -R -d "@${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}")"
    } | gzip -9n >"$doc/changelog.Debian.gz"
}

maintainer="Equipe do Quorvel <quorvel@example.com.br>"

shlibdeps() {
    # dpkg-shlibdeps reads the source package's control file; a minimal one of its own.
    local work=$build/shlibdeps
    mkdir -p "$work/debian"
    printf 'Source: quorvel\n\nPackage: quorvel\nArchitecture: any\n' >"$work/debian/control"
    (cd "$work" && dpkg-shlibdeps -O "$@" 2>/dev/null) | sed -n 's/^shlibs:Depends=//p'
}

control() {
    local dir=$1 package=$2 depends=$3 summary=$4 description=$5 architecture=${6:-$arch}
    install -d "$dir/DEBIAN"
    {
        say "Package: $package"
        say "Version: $version"
        say "Architecture: $architecture"
        say "Maintainer: $maintainer"
        say "Installed-Size: $(du -sk --exclude=DEBIAN "$dir" | cut -f1)"
        say "Depends: $depends"
        say "Section: misc"
        say "Priority: optional"
        say "Homepage: https://quorvel.example.com.br/"
        say "Description: $summary"
        say " $description"
    } >"$dir/DEBIAN/control"
}

main "$@"
