#!/usr/bin/env bash
# Makes the room's own certificate authority (CA) and the broker's certificate for its TLS
# listener, naming every host name and IP address the counters may use to reach it. A CA
# already in the folder is kept, so the broker's certificate can be made again (a new
# address) without touching the PCs, which only hold ca.crt.
#
#   bash tools/sala/gerar-certificados.sh --destino PASTA --servidor NOME_OU_IP [--servidor ...] [--dias N]
set -euo pipefail

say() { printf '%s\n' "$*"; }
fail() { say "gerar-certificados.sh: $*" >&2; exit 2; }

dest= days=825 names=()
while (($#)); do
    case $1 in
        --destino) dest=${2:?}; shift 2 ;;
        --servidor) names+=("${2:?}"); shift 2 ;;
        --dias) days=${2:?}; shift 2 ;;
        *) fail "opção desconhecida: $1 (use --destino PASTA --servidor NOME_OU_IP [--servidor ...] [--dias N])" ;;
    esac
done
[[ -n $dest ]] || fail "informe a pasta com --destino"
((${#names[@]})) || fail "informe o nome ou o IP do servidor com --servidor (pode repetir)"
command -v openssl >/dev/null || fail "o openssl não está instalado (apt-get install openssl)"

# Each name goes into subjectAltName, where clients look for it: as an IP address when it is
# one, as a DNS name otherwise.
san=
for name in "${names[@]}"; do
    if [[ $name =~ ^[0-9]+(\.[0-9]+){3}$ || $name == *:* ]]; then
        san+="${san:+,}IP:$name"
    else
        san+="${san:+,}DNS:$name"
    fi
done

mkdir -p "$dest"
cd "$dest"
umask 077

if [[ -e ca.key && -e ca.crt ]]; then
    say "Mantendo a autoridade certificadora que já existe em $dest (ca.crt)."
else
    say "Criando a autoridade certificadora da sala (ca.key, ca.crt), válida por 10 anos..."
    openssl req -x509 -new -newkey rsa:2048 -nodes -sha256 -days 3650 \
        -keyout ca.key -out ca.crt -subj "/CN=Quorvel - autoridade certificadora da sala" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
fi

say "Criando o certificado do servidor (servidor.key, servidor.crt) para: ${names[*]}, válido por $days dias..."
openssl req -new -newkey rsa:2048 -nodes -sha256 -keyout servidor.key -out servidor.csr -subj "/CN=${names[0]}" 2>/dev/null
openssl x509 -req -sha256 -days "$days" -in servidor.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out servidor.crt \
    -extfile <(printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' "$san") 2>/dev/null
rm -f servidor.csr
chmod 644 ca.crt servidor.crt

say "Pronto. Em $dest:"
say "  ca.crt        vai para cada PC da sala (CA= no QUORVEL.INI, com TLS=1)"
say "  servidor.crt  e servidor.key: o certificado do servidor (use com configurar-servidor.sh --certificados $dest)"
say "  ca.key        guarde em lugar seguro: quem o tiver pode se passar pelo servidor"
