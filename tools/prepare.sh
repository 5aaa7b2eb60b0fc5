# Sourced by run.sh and test.sh: from the project's folder, installs what is missing, builds
# into build/, and gives Qt a runtime folder of its own when none is set.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh program test
bash tools/build.sh build
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
