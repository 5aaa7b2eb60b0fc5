#!/usr/bin/env bash
# For the PC of the room's public screen (the TV), as root: Quorvel installed for an ordinary
# user as tools/install-user.sh does it (~<user>/Quorvel), a launcher "Quorvel - Painel da Sala"
# in that user's applications menu that starts quorvel --painel-sala and, with --iniciar, the
# same launcher in the user's session start-up, so that the TV shows the room as soon as the
# PC is on. A QUORVEL.INI to fill in is left in the folder when there is none (readable by the
# user alone: it will hold the password).
#
#   bash tools/sala/instalar-painel.sh <usuário> [--iniciar]
set -euo pipefail
cd "$(dirname "$0")/../.."
user=${1:?"uso: bash tools/sala/instalar-painel.sh <usuário> [--iniciar]"}
start_with_session=${2:-}
[[ -z $start_with_session || $start_with_session == --iniciar ]] || { echo "opção desconhecida: $start_with_session" >&2; exit 2; }
home=$(getent passwd "$user" | cut -d: -f6)
[[ -n $home && -d $home ]] || { echo "Usuário desconhecido ou sem pasta pessoal: $user" >&2; exit 1; }
group=$(id -gn "$user")
folder=$home/Quorvel

bash tools/install-user.sh "$user"

ini=$folder/QUORVEL.INI
if [[ ! -e $ini ]]; then
    printf '%s\r\n' \
        "; Este PC é o painel (TV) da sala. Tire o ; do início de cada linha, preencha e abra o painel de novo." \
        "[Sala]" \
        ";Servidor=192.168.0.10" \
        ";Porta=1883" \
        ";Usuario=recepcao-painel" \
        ";Senha=(a senha do usuário recepcao-painel, em senhas-recepcao.txt no servidor)" \
        ";Nome=recepcao" \
        ";Voz=1" >"$ini"
    chown "$user:$group" "$ini"
    chmod 600 "$ini"
fi

launcher() {
    install -d -o "$user" -g "$group" "$(dirname "$1")"
    cat >"$1" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Quorvel - Painel da Sala
GenericName=Painel de senhas da sala
Comment=Mostra e anuncia as senhas chamadas em todos os guichês da sala
Exec="$folder/quorvel" --painel-sala
Path=$folder
Icon=$folder/quorvel.png
Terminal=false
Categories=Office;
Keywords=senha;fila;atendimento;guichê;painel;sala;TV;
StartupWMClass=quorvel
DESKTOP
    chown "$user:$group" "$1"
    chmod 644 "$1"
}
install -d -o "$user" -g "$group" "$home/.local" "$home/.local/share"
launcher "$home/.local/share/applications/quorvel-painel-sala.desktop"
echo "Atalho \"Quorvel - Painel da Sala\" criado no menu de aplicativos de $user."
if [[ -n $start_with_session ]]; then
    install -d -o "$user" -g "$group" "$home/.config"
    launcher "$home/.config/autostart/quorvel-painel-sala.desktop"
    echo "O painel da sala abre sozinho quando $user entra na sessão."
fi
echo "Preencha a seção [Sala] de $ini (veja no README.md do Quorvel a seção \"Várias mesas, uma tela\", parte 3. A TV)."
