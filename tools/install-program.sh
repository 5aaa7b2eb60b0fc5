#!/usr/bin/env bash
# Installs the Debian packages the program needs, builds only the program (not the tests or
# the benchmarks) and puts it, with its launcher icon, into a portable folder:
#
#   bash tools/install-program.sh <folder>
#
# The executable stands at the folder's root, where the day's logs and LOGO.JPG live beside
# it; a rebuild or a `git clean` of this clone leaves them alone.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1
bash tools/setup.sh program
if [[ ! -f build-program/CMakeCache.txt ]]; then
    echo "Preparando a compilação do Quorvel em build-program/..."
    cmake -S . -B build-program -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
if ! cmake --build build-program --target quorvel -- -n | grep -q "no work to do"; then
    echo "Compilando o Quorvel (a primeira vez leva um ou dois minutos)..."
fi
cmake --build build-program --target quorvel >/dev/null
cmake --install build-program --prefix "$folder" --component program >/dev/null
