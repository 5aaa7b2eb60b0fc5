#!/usr/bin/env bash
# Sets up one room of counters on a Mosquitto broker, beside the rooms already there: one
# user per counter, <sala>-guiche<N>, that may only publish its own counter's events and
# state, one user <sala>-painel for the room's screens that may only read the room's topics,
# and no anonymous access. The room's queue has its own users too: <sala>-fila, its keeper
# (quorvel --fila), which reads the requests and the counters' events (it keeps the calls
# repeated, for the reports) and writes the answers, the queue's state and its own presence;
# each counter may ask for its next ticket and hear its own answers; each
# issuing point, <sala>-emissor<N>, may ask for new tickets and hear its own answers. The
# room's name is used in lower case, as every PC uses it.
#
# Each room keeps its own users, passwords and permissions (senhas-<sala>.txt and
# salas/<sala>.acl); the broker's password and ACL files are made from all the rooms, so
# setting up one room never changes another's. Running it again for a room keeps the
# passwords already made and only adds the missing users.
#
# Without --destino it installs into Debian's mosquitto service (/etc/mosquitto) and restarts
# it. With --destino it writes a complete, standalone broker into that folder instead
# (mosquitto -c PASTA/mosquitto.conf) and starts or restarts nothing: for trying it out and
# for the tests.
#
# The listeners are the server's, shared by its rooms: plain MQTT on --porta or, with
# --certificados, TLS alone on --porta-tls (--manter-sem-tls keeps the plain one too); on
# every interface, or on the one --endereco gives.
#
#   bash tools/sala/configurar-servidor.sh --sala NOME --guiches N [--emissores 1] [--destino PASTA]
#        [--endereco IP] [--porta 1883] [--certificados PASTA [--porta-tls 8883] [--manter-sem-tls]]
set -euo pipefail

say() { printf '%s\n' "$*"; }
fail() { say "configurar-servidor.sh: $*" >&2; exit 2; }

room= counters= issuers=1 dest= address= port=1883 certs= tls_port=8883 keep_plain=
while (($#)); do
    case $1 in
        --sala) room=${2:?}; shift 2 ;;
        --guiches) counters=${2:?}; shift 2 ;;
        --emissores) issuers=${2:?}; shift 2 ;;
        --destino) dest=${2:?}; shift 2 ;;
        --endereco) address=${2:?}; shift 2 ;;
        --porta) port=${2:?}; shift 2 ;;
        --certificados) certs=${2:?}; shift 2 ;;
        --porta-tls) tls_port=${2:?}; shift 2 ;;
        --manter-sem-tls) keep_plain=1; shift ;;
        *) fail "opção desconhecida: $1" ;;
    esac
done
# The same rule as the Nome key of QUORVEL.INI: the name is a level of every topic.
[[ $room =~ ^[A-Za-z0-9-]{1,32}$ ]] || fail "informe o nome da sala com --sala: de 1 a 32 letras sem acento, algarismos ou hífens"
room=${room,,}
[[ $counters =~ ^[0-9]+$ ]] && ((counters >= 1 && counters <= 99)) || fail "informe quantos guichês a sala tem com --guiches (1 a 99)"
[[ $issuers =~ ^[0-9]+$ ]] && ((issuers >= 1 && issuers <= 99)) || fail "informe quantos emissores de senha a sala tem com --emissores (1 a 99)"
[[ -z $certs ]] || [[ -e $certs/ca.crt && -e $certs/servidor.crt && -e $certs/servidor.key ]] \
    || fail "faltam ca.crt, servidor.crt ou servidor.key em $certs (gere-os com gerar-certificados.sh)"
command -v mosquitto_passwd >/dev/null || fail "o mosquitto não está instalado (bash tools/setup.sh room)"

if [[ -n $dest ]]; then
    files=$(mkdir -p "$dest" && cd "$dest" && pwd)
    conf=$files/mosquitto.conf
    say "Preparando um servidor Mosquitto independente em $files (nada é iniciado)."
else
    [[ $(id -u) == 0 ]] || fail "rode como root para instalar no serviço mosquitto (ou use --destino PASTA)"
    files=/etc/mosquitto/quorvel
    conf=/etc/mosquitto/conf.d/quorvel-sala.conf
    say "Instalando a sala $room no serviço mosquitto ($conf e $files)."
fi
mkdir -p "$files/salas"
umask 077

# This room's users and passwords: the ones already in its list are kept.
plain=$files/senhas-$room.txt
declare -A passwords=()
if [[ -e $plain ]]; then
    while read -r user password; do
        [[ -n $user && $user != \#* ]] && passwords[$user]=$password
    done <"$plain"
fi
users=("$room-painel" "$room-fila")
for ((n = 1; n <= counters; n++)); do users+=("$room-guiche$n"); done
for ((n = 1; n <= issuers; n++)); do users+=("$room-emissor$n"); done
made=()
{
    say "# Usuários e senhas da sala $room, para o QUORVEL.INI de cada PC ([Sala] Usuario= e Senha=)."
    for user in "${users[@]}"; do
        if [[ -z ${passwords[$user]:-} ]]; then
            # 15 random bytes are 20 characters of base64, made safe for an INI line.
            passwords[$user]=$(head -c 15 /dev/urandom | base64 | tr '+/' 'xy')
            made+=("$user")
        fi
        say "$user ${passwords[$user]}"
    done
} >"$plain.novo"
mv "$plain.novo" "$plain"
((${#made[@]} == 0)) || say "Usuários novos: ${made[*]}"

# This room's permissions: a counter publishes its own events and state and asks the queue on
# its own topic, an issuing point asks on its own, each hears only its own answers, and only
# the keeper answers. The broker's ACL is what makes the request's topic name its sender.
queue=quorvel/$room/fila
{
    say "# Quem pode o quê na sala $room (gerado por configurar-servidor.sh)."
    say "user $room-painel"
    say "topic read quorvel/$room/#"
    say ""
    say "user $room-fila"
    say "topic read $queue/pedido/#"
    say "topic read quorvel/$room/guiche/+/eventos"
    say "topic write $queue/resposta/#"
    say "topic readwrite $queue/estado"
    say "topic readwrite $queue/guardiao"
    for ((n = 1; n <= counters; n++)); do
        say ""
        say "user $room-guiche$n"
        say "topic write quorvel/$room/guiche/$n/eventos"
        say "topic write quorvel/$room/guiche/$n/estado"
        say "topic write $queue/pedido/guiche/$n"
        say "topic read $queue/resposta/guiche/$n"
        say "topic read $queue/estado"
    done
    for ((n = 1; n <= issuers; n++)); do
        say ""
        say "user $room-emissor$n"
        say "topic write $queue/pedido/emissor/$n"
        say "topic read $queue/resposta/emissor/$n"
        say "topic read $queue/estado"
    done
    say ""
} >"$files/salas/$room.acl"

# The broker's password and ACL files, made from every room's. The passwords are written in
# the clear, then hashed in place by mosquitto_passwd: none ever appears on a command line.
rooms=()
for acl in "$files"/salas/*.acl; do rooms+=("$(basename "$acl" .acl)"); done
for other in "${rooms[@]}"; do
    while read -r user password; do
        [[ -n $user && $user != \#* ]] && say "$user:$password"
    done <"$files/senhas-$other.txt"
done >"$files/senhas"
mosquitto_passwd -U "$files/senhas"
cat "$files"/salas/*.acl >"$files/acl"
say "Salas neste servidor: ${rooms[*]}"
# Before rooms were named in the users: one room, with users guiche1... and painel.
[[ ! -e $files/senhas-sala.txt || -e $files/salas/sala.acl ]] ||
    say "Aviso: $files/senhas-sala.txt é de uma versão anterior (usuários guiche1, painel) e não vale mais: use nos PCs os usuários acima."

if [[ -n $certs ]]; then
    cp "$certs/ca.crt" "$certs/servidor.crt" "$certs/servidor.key" "$files/"
fi

listener_lines() {
    if [[ -z $certs || -n $keep_plain ]]; then
        say "listener $port${address:+ $address}"
        say ""
    fi
    if [[ -n $certs ]]; then
        say "listener $tls_port${address:+ $address}"
        say "cafile $files/ca.crt"
        say "certfile $files/servidor.crt"
        say "keyfile $files/servidor.key"
        say "tls_version tlsv1.2"
        say ""
    fi
    say "allow_anonymous false"
    say "password_file $files/senhas"
    say "acl_file $files/acl"
    # A console's event is well under 4 KB; anything far larger is dropped by the broker.
    say "max_packet_size 16384"
    # The queue's request and its answer are small packets each way with their QoS 1
    # acknowledgements: with Nagle's algorithm one waits for the other's delayed ACK (about
    # 40 ms) before it leaves.
    say "set_tcp_nodelay true"
}

# Where the room's PCs find the server.
listening() {
    local ports="na porta $port (sem TLS)"
    [[ -z $certs ]] || ports="na porta $tls_port (TLS)${keep_plain:+ e na porta $port (sem TLS)}"
    if [[ -n $address ]]; then
        say "O servidor atende em $address, $ports."
    else
        say "O servidor atende em todas as interfaces deste PC ($(hostname -I 2>/dev/null | xargs | sed 's/ /, /g')), $ports; --endereco escolhe uma só."
    fi
}

if [[ -n $dest ]]; then
    mkdir -p "$files/dados"
    {
        say "# Servidor das salas do Quorvel (gerado por configurar-servidor.sh): mosquitto -c $conf"
        say "persistence true"
        say "persistence_location $files/dados/"
        say "log_dest stdout"
        # Started by the user who owns this folder, it stays that user (as root, Mosquitto
        # would otherwise become the user mosquitto, who cannot read it).
        say "user $(id -un)"
        listener_lines
    } >"$conf"
    chmod 600 "$conf"
    say "Pronto: mosquitto -c $conf"
else
    chgrp mosquitto "$files" "$files"/* "$files"/salas/*
    chmod 750 "$files" "$files/salas"
    chmod 640 "$files"/senhas "$files"/acl "$files"/salas/*.acl "$files"/*.crt "$files"/*.key 2>/dev/null || true
    chgrp root "$files"/senhas-*.txt
    chmod 600 "$files"/senhas-*.txt
    { say "# Salas do Quorvel (gerado por configurar-servidor.sh)"; listener_lines; } >"$conf"
    chmod 644 "$conf"
    say "Reiniciando o serviço mosquitto..."
    systemctl enable mosquitto >/dev/null 2>&1 || true
    systemctl restart mosquitto
    say "Pronto: a sala $room está no servidor."
fi
listening
say "As senhas de cada usuário da sala $room estão em $plain (só o root pode ler)."
