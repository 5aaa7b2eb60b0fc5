#!/usr/bin/env bash
# For an office: installs Quorvel for an ordinary user, as root. The portable folder
# ~<user>/Quorvel, owned by that user (the day's logs are written there), and a launcher in
# the user's applications menu.
#
#   bash tools/install-user.sh <user>
set -euo pipefail
cd "$(dirname "$0")/.."
user=${1:?"uso: bash tools/install-user.sh <usuário>"}
home=$(getent passwd "$user" | cut -d: -f6)
[[ -n $home && -d $home ]] || { echo "Usuário desconhecido ou sem pasta pessoal: $user" >&2; exit 1; }
group=$(id -gn "$user")
folder=$home/Quorvel

bash tools/install-program.sh "$folder"
chown -R "$user:$group" "$folder"

applications=$home/.local/share/applications
install -d -o "$user" -g "$group" "$home/.local" "$home/.local/share" "$applications"
sed -e "s|@QUORVEL_EXE@|$folder/quorvel|" -e "s|@QUORVEL_FOLDER@|$folder|g" resources/quorvel.desktop.in >"$applications/quorvel.desktop"
chown "$user:$group" "$applications/quorvel.desktop"
chmod 644 "$applications/quorvel.desktop"
echo "Quorvel instalado para $user em $folder, com o atalho \"Quorvel\" no menu de aplicativos."
