#!/usr/bin/env bash
# The Debian packages in a clean Debian 12, as root:
#
#   bash tests/linux/packages.sh
#
# Builds both packages (tools/linux/build.sh; from the build QUORVEL_DEB_BUILD names, as the
# test command does) at revision 1 and again at revision 2, has lintian find no error in them,
# makes a fresh bookworm root with debootstrap from the mirror this machine's apt uses, and in
# it: installs them with apt; sets a room up with the packaged commands; starts the broker and the
# queue keeper with the exact command line, user and folder of the packaged unit (systemd does
# not run in a chroot); issues a ticket and calls it with mosquitto_rr (the protocol the
# program's issuing point and counters speak) and reads it back with quorvel --relatorio
# --csv; upgrades with the keeper running; removes; purges. After each step it checks what
# must be kept (the room's database, log and INI, the broker's rooms, each user's ~/Quorvel)
# and what must be gone.
#
# The finished root (a tarball) and the downloaded packages are cached under
# ${QUORVEL_CACHE:-/var/cache/quorvel}, so a second run neither bootstraps nor downloads. Every
# process it starts is stopped by its pid, and /proc unmounted, even on failure.
set -euo pipefail

main() {
    cd "$(dirname "${BASH_SOURCE[0]}")/../.."
    cache=${QUORVEL_CACHE:-/var/cache/quorvel}
    work=$(mktemp -d /tmp/quorvel-pacotes.XXXXXX)
    root=$work/root
    pids=()
    mounts=()
    trap cleanup EXIT
    mkdir -p "$cache"
    started=$SECONDS

    step "Compilando os pacotes (revisões 1 e 2)"
    QUORVEL_DEB_REVISION=1 QUORVEL_DEB_DIST=$work/v1 bash tools/linux/build.sh
    QUORVEL_DEB_REVISION=2 QUORVEL_DEB_DIST=$work/v2 bash tools/linux/build.sh
    lap

    step "lintian: nenhum erro (os avisos aparecem abaixo)"
    lintian --fail-on error "$work"/v1/*.deb
    lap

    step "Debian 12 limpo"
    make_root
    lap

    step "Instalação"
    install_packages "$work/v1"
    check test "$(in_root getent passwd quorvel-fila | cut -d: -f6)" = /var/lib/quorvel
    check in_root test -x /usr/bin/quorvel
    local entry
    for entry in quorvel quorvel-painel-sala quorvel-emissor quorvel-relatorio; do
        check in_root test -f "/usr/share/applications/$entry.desktop"
    done
    check in_root test -f /usr/share/icons/hicolor/128x128/apps/quorvel.png
    check in_root test -f /lib/systemd/system/quorvel-fila@.service
    lap

    step "Sala, Mosquitto e fila (a linha de comando do serviço)"
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    # configurar-servidor.sh restarts Debian's broker through systemctl, which a chroot lacks.
    printf '#!/bin/sh\necho "(teste: systemctl $*)"\n' >"$root/usr/local/sbin/systemctl"
    chmod 755 "$root/usr/local/sbin/systemctl"
    in_root quorvel-configurar-sala --sala Teste --guiches 2 --porta "$port" --endereco 127.0.0.1
    in_root quorvel-instalar-fila --sala Teste --porta "$port"
    room=/var/lib/quorvel/teste
    check test "$(in_root stat -c '%U %a' "$room/QUORVEL.INI")" = "quorvel-fila 600"
    start_broker
    start_keeper
    issue 1 t1
    call 1 c1
    report_says "1 senha emitida, 1 chamada"
    # A user's first start makes ~/Quorvel (the report's command is the one needing no display).
    in_root useradd -m maria
    in_root runuser -u maria -- env HOME=/home/maria quorvel --relatorio --de 2026-01-01 --ate 2026-01-01 \
        --csv /tmp/x.csv >/dev/null 2>&1 || true
    check in_root test -d /home/maria/Quorvel
    echo "logo" >"$root/home/maria/Quorvel/LOGO.JPG"
    ini_sum=$(in_root sha256sum "$room/QUORVEL.INI")
    uid=$(in_root id -u quorvel-fila)
    lap

    step "Atualização para a revisão 2 com a fila rodando"
    install_packages "$work/v2"
    check test "$(in_root dpkg-query -W -f '${Version}' quorvel-sala)" = "$(ls "$work/v2" | sed -n 's/^quorvel-sala_\(.*\)_all.deb$/\1/p')"
    check kill -0 "$keeper"
    check test "$(in_root sha256sum "$room/QUORVEL.INI")" = "$ini_sum"
    check test "$(in_root id -u quorvel-fila)" = "$uid"
    stop_pid "$keeper"
    start_keeper
    issue 2 t2 # the day's numbering goes on: the database was kept
    stop_pid "$keeper"
    lap

    step "Remoção"
    in_root apt-get remove -y -qq quorvel-sala quorvel >/dev/null
    check in_root test ! -e /usr/bin/quorvel
    check in_root test ! -e /lib/systemd/system/quorvel-fila@.service
    kept
    check in_root getent passwd quorvel-fila
    lap

    step "Expurgo (purge)"
    in_root apt-get purge -y -qq quorvel-sala quorvel | tee "$work/purge.txt"
    grep -q "Foram mantidos" "$work/purge.txt" || fail "o expurgo não disse o que manteve"
    check bash -c "! chroot '$root' getent passwd quorvel-fila"
    check bash -c "! chroot '$root' getent group quorvel-fila"
    kept
    lap
    say "Tudo certo em $((SECONDS - started)) s."
}

say() { printf '%s\n' "$*"; }
fail() { say "packages.sh: FALHOU: $*" >&2; exit 1; }
step() { say "== $*"; step_started=$SECONDS; }
lap() { say "   ($((SECONDS - step_started)) s)"; }
check() { "$@" || fail "$*"; }
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

# The office's data that neither a removal nor a purge may touch.
kept() {
    local file
    for file in QUORVEL.INI QUORVEL_FILA.DB; do
        check in_root test -s "$room/$file"
    done
    check in_root sh -c "ls $room/QUORVEL_FILA_*.LOG >/dev/null"
    check in_root test -s /etc/mosquitto/quorvel/senhas-teste.txt
    check in_root test -s /home/maria/Quorvel/LOGO.JPG
}

mirror() {
    local uri
    uri=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -1)
    [[ -n $uri ]] || uri=$(sed -n 's/^deb \(\[[^]]*\] \)\?\(http[^ ]*\) bookworm .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -1)
    say "${uri:-http://deb.debian.org/debian}"
}

make_root() {
    local tarball=$cache/bookworm-minbase-root.tar.zst
    if [[ ! -s $tarball ]]; then
        say "Primeira vez: debootstrap bookworm de $(mirror) (guardado em $tarball)."
        debootstrap --variant=minbase bookworm "$work/fresh" "$(mirror)" >"$work/debootstrap.log" 2>&1 \
            || { tail -20 "$work/debootstrap.log"; fail "debootstrap"; }
        rm -rf "$work/fresh/var/cache/apt/archives/"*.deb
        tar -C "$work/fresh" --zstd -cf "$tarball.new" . && mv "$tarball.new" "$tarball"
        rm -rf --one-file-system "$work/fresh"
    fi
    mkdir -p "$root"
    tar -C "$root" --zstd -xf "$tarball"
    mount -t proc proc "$root/proc" && mounts+=("$root/proc")
    # The packages apt fetches and its lists, kept for the next run.
    local dir
    for dir in var/cache/apt/archives var/lib/apt/lists; do
        mkdir -p "$cache/bookworm-${dir//\//-}"
        mount --bind "$cache/bookworm-${dir//\//-}" "$root/$dir" && mounts+=("$root/$dir")
    done
    mkdir -p "$root/var/lib/apt/lists/partial" "$root/var/cache/apt/archives/partial"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # As in any chroot: no service is started by a package's scripts.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    in_root apt-get update -qq
}

install_packages() {
    rm -rf "$root/tmp/debs"
    mkdir -p "$root/tmp/debs"
    cp "$1"/quorvel_*.deb "$1"/quorvel-sala_*.deb "$root/tmp/debs/"
    local debs=("$root"/tmp/debs/*.deb)
    in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        "${debs[@]#"$root"}" mosquitto-clients >"$work/apt.log" 2>&1 \
        || { tail -30 "$work/apt.log"; fail "apt-get install $1"; }
}

start_broker() {
    mkdir -p "$root/run/mosquitto"
    in_root chown mosquitto: /run/mosquitto
    chroot "$root" /usr/sbin/mosquitto -c /etc/mosquitto/mosquitto.conf >/dev/null 2>&1 &
    broker=$!
    pids+=("$broker")
    local i
    for i in $(seq 50); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return
        sleep 0.1
    done
    fail "o Mosquitto não abriu a porta $port"
}

# The unit's own User=, WorkingDirectory=, Environment= and ExecStart=, for the room "teste".
start_keeper() {
    local unit=$root/lib/systemd/system/quorvel-fila@.service value
    value() { sed -n "s/^$1=//p" "$unit" | sed 's/%i/teste/g'; }
    local user dir env exec before
    touch "$work/keeper.log"
    before=$(grep -c "Fila da sala teste ativa" "$work/keeper.log" || true)
    user=$(value User) dir=$(value WorkingDirectory) env=$(value Environment) exec=$(value ExecStart)
    say "   $user em $dir: $env $exec"
    chroot --userspec="$user:$user" "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/var/lib/quorvel "$env" \
        /bin/sh -c "cd '$dir' && exec $exec" >>"$work/keeper.log" 2>&1 &
    keeper=$!
    pids+=("$keeper")
    # Ready when it says the room is active: the retained state may still be an earlier run's.
    local i
    for i in $(seq 100); do
        (($(grep -c "Fila da sala teste ativa" "$work/keeper.log") > before)) && return
        kill -0 "$keeper" 2>/dev/null || { cat "$work/keeper.log"; fail "a fila parou"; }
        sleep 0.1
    done
    cat "$work/keeper.log"
    fail "a fila não ficou ativa em 10 s"
}

password() { awk -v u="$1" '$1 == u { print $2 }' "$root/etc/mosquitto/quorvel/senhas-teste.txt"; }

# ask KIND N BODY: one request of issuing point or counter N and its answer, as the program's
# own clients send them.
ask() {
    in_root mosquitto_rr -h 127.0.0.1 -p "$port" -u "teste-$1$2" -P "$(password "teste-$1$2")" -q 1 -W 10 \
        -t "quorvel/teste/fila/pedido/$1/$2" -e "quorvel/teste/fila/resposta/$1/$2" -m "$3"
}
issue() {
    local answer
    answer=$(ask emissor 1 "{\"v\":1,\"id\":\"$2\",\"pedido\":\"emitir\",\"categoria\":\"normal\"}") \
        || fail "o emissor 1 não teve resposta"
    say "   emissor 1: $answer"
    [[ $answer == *'"resultado":"ok"'* && $answer == *"\"senha\":$1,"* ]] || fail "esperava a senha $1"
}
call() {
    local answer
    answer=$(ask guiche 1 "{\"v\":1,\"id\":\"$2\",\"pedido\":\"proximo\"}") || fail "o guichê 1 não teve resposta"
    say "   guichê 1: $answer"
    [[ $answer == *'"resultado":"ok"'* && $answer == *"\"senha\":$1,"* ]] || fail "esperava chamar a senha $1"
}
report_says() {
    local today out
    today=$(date +%F)
    out=$(in_root quorvel --relatorio --pasta "$room" --de "$today" --ate "$today" --csv /tmp/relatorio.csv)
    say "   $out"
    [[ $out == *"$1"* ]] || fail "o relatório não diz \"$1\""
}

stop_pid() {
    kill "$1" 2>/dev/null || return 0
    local i
    for i in $(seq 50); do
        kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null || true; return 0; }
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

cleanup() {
    local code=$? pid i
    for pid in "${pids[@]}"; do
        stop_pid "$pid"
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" || umount -l "${mounts[i]}" || true
    done
    if findmnt -rn -o TARGET | grep -q "^$work"; then
        say "packages.sh: $work ainda tem algo montado; não foi apagado." >&2
    else
        rm -rf --one-file-system "$work"
    fi
    exit "$code"
}

main "$@"
