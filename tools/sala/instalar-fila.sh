#!/usr/bin/env bash
# On the room's server, as root: installs the room's queue keeper, quorvel --fila, as a
# systemd service that starts with the server, after the broker, and is started again
# whenever it ends. Its folder /opt/quorvel-fila/<sala> holds the executable, its
# QUORVEL.INI (the room's keeper user <sala>-fila and its password, from the list
# configurar-servidor.sh made) and the queue's database; the service runs as the system user
# quorvel-fila and may write in that folder alone, and sees no other room's folder.
#
# Without --programa it builds the program as tools/install-program.sh does. An INI already
# in the folder is kept: the office may have changed its [Fila] section.
#
# With --destino it writes the folder and the unit file under that folder instead of / and
# creates, enables or starts nothing: for trying it out and for the tests.
#
#   bash tools/sala/instalar-fila.sh --sala NOME [--programa QUORVEL] [--senhas ARQUIVO]
#        [--servidor 127.0.0.1] [--porta 1883] [--destino PASTA]
#
# The Debian package quorvel-sala carries a copy as quorvel-instalar-fila, made with
# packaged=1 below (tools/linux/build.sh): the program is the package's /usr/bin/quorvel, the
# unit the package's own, the system user made by its postinst, and each room's folder is
# /var/lib/quorvel/<sala>.
set -euo pipefail
packaged=0
cd "$(dirname "$0")/../.."

say() { printf '%s\n' "$*"; }
fail() { say "instalar-fila.sh: $*" >&2; exit 2; }

room= program= passwords= server=127.0.0.1 port=1883 dest=
while (($#)); do
    case $1 in
        --sala) room=${2:?}; shift 2 ;;
        --programa) ((!packaged)) || fail "--programa não se aplica: a fila usa o /usr/bin/quorvel do pacote"; program=${2:?}; shift 2 ;;
        --senhas) passwords=${2:?}; shift 2 ;;
        --servidor) server=${2:?}; shift 2 ;;
        --porta) port=${2:?}; shift 2 ;;
        --destino) dest=${2:?}; shift 2 ;;
        *) fail "opção desconhecida: $1" ;;
    esac
done
# The same rule as configurar-servidor.sh and the Nome key of QUORVEL.INI.
[[ $room =~ ^[A-Za-z0-9-]{1,32}$ ]] || fail "informe o nome da sala com --sala: de 1 a 32 letras sem acento, algarismos ou hífens"
room=${room,,}
[[ $port =~ ^[0-9]+$ ]] && ((port >= 1 && port <= 65535)) || fail "porta inválida: $port"
passwords=${passwords:-/etc/mosquitto/quorvel/senhas-$room.txt}
[[ -r $passwords ]] || fail "não consigo ler $passwords: configure a sala antes com configurar-servidor.sh (ou informe a lista com --senhas)"
[[ -z $program || -x $program ]] || fail "$program não é um executável"
[[ -n $dest || $(id -u) == 0 ]] || fail "rode como root (ou use --destino PASTA para só gerar os arquivos)"

user=$room-fila
password=$(awk -v user="$user" '$1 == user { print $2 }' "$passwords")
[[ -n $password ]] || fail "o usuário $user não está em $passwords: rode configurar-servidor.sh de novo para a sala $room"

service_user=quorvel-fila
base=/opt/quorvel-fila
((!packaged)) || base=/var/lib/quorvel
folder=$dest$base/$room
units=$dest/etc/systemd/system
unit=quorvel-fila@.service
mkdir -p "$folder" "$units"

if ((packaged)); then
    :
elif [[ -n $program ]]; then
    install -m 755 "$program" "$folder/quorvel"
else
    bash tools/install-program.sh "$folder"
fi

ini=$folder/QUORVEL.INI
if [[ -e $ini ]]; then
    say "Mantido o $ini que já existia."
else
    (
        umask 077
        printf '%s\r\n' \
            "; A fila de senhas da sala $room (quorvel --fila), instalada por instalar-fila.sh." \
            "[Sala]" \
            "Servidor=$server" \
            "Porta=$port" \
            "Usuario=$user" \
            "Senha=$password" \
            "Nome=$room" \
            "" \
            "[Fila]" \
            "; Tire o ; do início de uma linha para mudar o valor; depois: systemctl restart quorvel-fila@$room" \
            "; Os tipos de senha que a sala emite, separados por vírgula." \
            ";Categorias=normal,preferencial,80+" \
            "; 0: a ordem da lei (80+, depois preferencial, depois normal). N: 1 preferencial a cada N normais." \
            ";NormaisPorPreferencial=0" \
            "; 1: a sala emite senhas; 0: a sala chama senhas de rolos já impressos." \
            ";Emissao=1" \
            "; A hora (de 0 a 23) em que as senhas recomeçam do 1, todo dia." \
            ";InicioDoDia=0" \
            "; A espera máxima, em minutos, que a lei da cidade permite (para os relatórios)." \
            ";LimiteEspera=30" \
            "; Um guichê que chama só prioridades (preferencial) ou só senhas normais (normal); sem a linha, o guichê chama todas." \
            ";Guiche1=preferencial" >"$ini"
    )
fi

((packaged)) || cat >"$units/$unit" <<UNIT
# A fila de senhas de uma sala do Quorvel: systemctl enable --now quorvel-fila@<sala>
# (gerado por instalar-fila.sh).
[Unit]
Description=Quorvel - fila de senhas da sala %i
Wants=network-online.target
After=network-online.target mosquitto.service

[Service]
User=$service_user
Group=$service_user
WorkingDirectory=$base/%i
ExecStart=$base/%i/quorvel --fila
Restart=always
RestartSec=5
# The keeper has no window; Qt is told so in case anything asks for a display.
Environment=QT_QPA_PLATFORM=offscreen
NoNewPrivileges=yes
ProtectSystem=strict
ProtectHome=yes
PrivateTmp=yes
PrivateDevices=yes
# Its own room's folder is the one it may write, and the only one under $base it sees:
# every room's folder holds that room's password.
TemporaryFileSystem=$base:ro
BindPaths=$base/%i
ReadWritePaths=$base/%i

[Install]
WantedBy=multi-user.target
UNIT
((packaged)) || chmod 644 "$units/$unit"

if [[ -n $dest ]]; then
    say "Pronto em $dest (nada foi iniciado): $base/$room e /etc/systemd/system/$unit."
    exit 0
fi

getent passwd "$service_user" >/dev/null ||
    useradd --system --home-dir "$base" --no-create-home --shell /usr/sbin/nologin "$service_user"
chown root:"$service_user" "$base"
chmod 755 "$base"
chown -R "$service_user:$service_user" "$folder"
chmod 750 "$folder"
chmod 600 "$ini"
((packaged)) || chown root:root "$folder/quorvel"
if [[ ! -d /run/systemd/system ]]; then
    say "Pronto em $folder; o systemd não está rodando aqui: inicie a fila com ele, ou à mão:"
    say "  runuser -u $service_user -- $( ((packaged)) && echo /usr/bin/quorvel || echo "$folder/quorvel") --fila --pasta $folder"
    exit 0
fi
systemctl daemon-reload
systemctl enable "quorvel-fila@$room" >/dev/null 2>&1
systemctl restart "quorvel-fila@$room"
say "Pronto: a fila da sala $room roda como o serviço quorvel-fila@$room e inicia com o servidor."
say "Veja o andamento com: journalctl -u quorvel-fila@$room"
