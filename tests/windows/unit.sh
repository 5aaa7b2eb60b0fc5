#!/usr/bin/env bash
# The unit suites of the Windows build, offscreen under Wine, as its own CTest lists them: the
# cross build runs each through tools/windows/wine-run.sh, beside the DLLs and plugins that
# tools/windows/build.sh put there.
#
#   bash tests/windows/unit.sh <cross build folder>
set -euo pipefail
source "$(dirname "$0")/../../tools/windows/wine.sh"
trap wine_stop EXIT
wine_start
ctest --test-dir "$1" -L unit --output-on-failure
