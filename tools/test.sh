#!/usr/bin/env bash
# Installs what is missing, builds Quorvel and runs every test.
set -euo pipefail
source "$(dirname "$0")/prepare.sh"
ctest --test-dir build --output-on-failure

# The unit tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer: any
# memory error, leak or undefined behaviour fails them.
bash tools/build.sh build-asan -DQUORVEL_SANITIZE=ON
ctest --test-dir build-asan --output-on-failure -L unit
