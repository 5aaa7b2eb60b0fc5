#!/usr/bin/env bash
# Installs what is missing, builds Quorvel and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh program display test windows room linux
bash tools/build.sh build
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
ctest --test-dir build --output-on-failure

# The unit tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer: any
# memory error, leak or undefined behaviour fails them. The benchmarks are not run there.
bash tools/build.sh build-asan -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCHMARKS=OFF
ctest --test-dir build-asan --output-on-failure -L unit
