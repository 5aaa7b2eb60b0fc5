#!/usr/bin/env bash
# Sets up the Mosquitto broker of a room of counters: one user per counter, guiche<N>, that
# may only publish under its own counter's topics, one user "painel" for the room's screens
# that may only read the room's topics, and no anonymous access.
#
# Without --destino it installs into Debian's mosquitto service (/etc/mosquitto) and restarts
# it. With --destino it writes a complete, standalone broker into that folder instead
# (mosquitto -c PASTA/mosquitto.conf) and starts or restarts nothing: for trying it out and
# for the tests.
#
# The passwords are made here and kept in senhas-sala.txt (readable by root alone); running
# the script again keeps the ones already made and only adds the missing users.
#
#   bash tools/sala/configurar-servidor.sh --sala NOME --guiches N [--destino PASTA]
#        [--endereco IP] [--porta 1883] [--certificados PASTA [--porta-tls 8883]]
set -euo pipefail

say() { printf '%s\n' "$*"; }
fail() { say "configurar-servidor.sh: $*" >&2; exit 2; }

room= counters= dest= address= port=1883 certs= tls_port=8883
while (($#)); do
    case $1 in
        --sala) room=${2:?}; shift 2 ;;
        --guiches) counters=${2:?}; shift 2 ;;
        --destino) dest=${2:?}; shift 2 ;;
        --endereco) address=${2:?}; shift 2 ;;
        --porta) port=${2:?}; shift 2 ;;
        --certificados) certs=${2:?}; shift 2 ;;
        --porta-tls) tls_port=${2:?}; shift 2 ;;
        *) fail "opção desconhecida: $1" ;;
    esac
done
# The same rule as the Nome key of QUORVEL.INI: the name is a level of every topic.
[[ $room =~ ^[A-Za-z0-9-]{1,32}$ ]] || fail "informe o nome da sala com --sala: de 1 a 32 letras sem acento, algarismos ou hífens"
[[ $counters =~ ^[0-9]+$ ]] && ((counters >= 1 && counters <= 99)) || fail "informe quantos guichês a sala tem com --guiches (1 a 99)"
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
    say "Instalando a configuração da sala no serviço mosquitto ($conf e $files)."
fi
mkdir -p "$files"
umask 077

# Users and passwords: the ones already in senhas-sala.txt are kept.
plain=$files/senhas-sala.txt
declare -A passwords=()
if [[ -e $plain ]]; then
    while read -r user password; do
        [[ -n $user && $user != \#* ]] && passwords[$user]=$password
    done <"$plain"
fi
users=(painel)
for ((n = 1; n <= counters; n++)); do users+=("guiche$n"); done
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

# The broker's password file: written in the clear, then hashed in place by mosquitto_passwd,
# so no password ever appears on a command line.
for user in "${users[@]}"; do say "$user:${passwords[$user]}"; done >"$files/senhas"
mosquitto_passwd -U "$files/senhas"

{
    say "# Quem pode o quê na sala $room (gerado por configurar-servidor.sh)."
    say "user painel"
    say "topic read quorvel/$room/#"
    for ((n = 1; n <= counters; n++)); do
        say ""
        say "user guiche$n"
        say "topic write quorvel/$room/guiche/$n/#"
    done
} >"$files/acl"

if [[ -n $certs ]]; then
    cp "$certs/ca.crt" "$certs/servidor.crt" "$certs/servidor.key" "$files/"
fi

listener_lines() {
    say "listener $port${address:+ $address}"
    if [[ -n $certs ]]; then
        say ""
        say "listener $tls_port${address:+ $address}"
        say "cafile $files/ca.crt"
        say "certfile $files/servidor.crt"
        say "keyfile $files/servidor.key"
        say "tls_version tlsv1.2"
    fi
    say ""
    say "allow_anonymous false"
    say "password_file $files/senhas"
    say "acl_file $files/acl"
    # A console's event is well under 4 KB; anything far larger is dropped by the broker.
    say "max_packet_size 16384"
}

if [[ -n $dest ]]; then
    mkdir -p "$files/dados"
    {
        say "# Servidor da sala $room (gerado por configurar-servidor.sh): mosquitto -c $conf"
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
    chgrp mosquitto "$files" "$files"/*
    chmod 750 "$files"
    chmod 640 "$files"/senhas "$files"/acl "$files"/*.crt "$files"/*.key 2>/dev/null || true
    chmod 600 "$plain"
    chgrp root "$plain"
    { say "# Sala $room (gerado por configurar-servidor.sh)"; listener_lines; } >"$conf"
    chmod 644 "$conf"
    say "Reiniciando o serviço mosquitto..."
    systemctl enable mosquitto >/dev/null 2>&1 || true
    systemctl restart mosquitto
    say "Pronto: o servidor da sala $room atende na porta $port${certs:+ e, com TLS, na porta $tls_port}."
fi
say "As senhas de cada usuário estão em $plain (só o root pode ler)."
