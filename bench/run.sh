#!/usr/bin/env bash
# Builds the benchmarks if needed (RelWithDebInfo, in build-bench/) and runs them all:
# start-up offscreen and under a private Xvfb, a call, the panel's rescale (offscreen, and
# under the Xvfb for comparison), memory over time, the room of counters (a call from a
# console to the room's screen, a busy building, the room's queue), a ticket's bytes to a
# printer's port, a printed ticket from the issuing window's key and the manager's report of a
# year. Prints one markdown report and writes it to bench/RESULTS.md. About 5 minutes on a
# quiet machine: other work on the machine shows in the figures, so the report gives the load
# average before and after.
#
#   bash bench/run.sh
#
# BENCH_BUILD: the build folder (build-bench); BENCH_ROUNDS: start-up runs per program and
# display (20); BENCH_RESULTS: where the report goes (bench/RESULTS.md); BENCH_COMMIT: the
# sources' name in the report, when they are not a git work tree; BENCH_BUILDING_SECONDS: how
# long the busy building runs (60; docs/sala.md reports 600).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BENCH_BUILD:-build-bench}
rounds=${BENCH_ROUNDS:-20}
results=${BENCH_RESULTS:-bench/RESULTS.md}

bash tools/setup.sh program display test room
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "Building the benchmarks in $build/ ..." >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/build.log" 2>&1
targets=(bench_startup bench_startup_quorvel bench_startup_bare bench_startup_bare_mm bench_startup_bare_text
         bench_calls bench_rescale bench_room_call bench_room_building bench_queue bench_print bench_desk_print bench_report quorvel)
if ! cmake --build "$build" --target "${targets[@]}" >>"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    exit 1
fi
bin=$root/$build/bench

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export BENCH_CHILD_LOG=$work/children.log
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY QT_MAX_CACHED_GLYPH_SIZE GLIBC_TUNABLES

header='| Benchmark | n | min | median | p90 | p99 | max | baseline (median) | ratio | goal | met |
|---|---:|---:|---:|---:|---:|---:|---|---|---|---|'
report=$work/report.md
notes=$work/notes.txt
: >"$notes"

# Runs one benchmark: its rows go into the report under a heading, its notes aside.
section() {
    local title=$1
    shift
    echo "Running: $title ..." >&2
    {
        echo
        echo "### $title"
        echo
        echo "$header"
    } >>"$report"
    if ! "$@" >>"$report" 2>"$work/stderr"; then
        cat "$work/stderr" >&2
        [ -s "$BENCH_CHILD_LOG" ] && tail -20 "$BENCH_CHILD_LOG" >&2
        echo "bench: $title failed" >&2
        exit 1
    fi
    grep '^note: ' "$work/stderr" | sed 's/^note: /- /' >>"$notes" || true
}

startup=("$bin/bench_startup_quorvel" "$bin/bench_startup_bare" "$bin/bench_startup_bare_mm"
         "$bin/bench_startup_bare_text")

section "Start-up, offscreen ($rounds runs of each, alternating)" \
    env QT_QPA_PLATFORM=offscreen "$bin/bench_startup" "$rounds" offscreen "${startup[@]}"

# A private X server on a free display, told back to us on a pipe; stopped by its pid. Big
# enough for the panel's 3840 x 2160 rescale too.
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
if ! [ -s "$work/display" ]; then
    cat "$work/xvfb.log" >&2
    echo "bench: Xvfb did not start" >&2
    exit 1
fi
display=:$(tr -d '[:space:]' <"$work/display")
section "Start-up, Xvfb $display, no window manager ($rounds runs of each, alternating)" \
    env QT_QPA_PLATFORM=xcb DISPLAY="$display" "$bin/bench_startup" "$rounds" Xvfb "${startup[@]}"

section "A call, and memory over time (offscreen, 1920 x 1080 screen)" \
    env QT_QPA_PLATFORM="offscreen:configfile=$root/bench/screen-1920x1080.json" "$bin/bench_calls"

section "Rescale of the panel (offscreen, 3840 x 2160 screen; 60 rounds, alternating)" \
    env QT_QPA_PLATFORM="offscreen:configfile=$root/bench/screen-3840x2160.json" "$bin/bench_rescale"

# For comparison only: the same under X, where the backing store is X shared memory and the
# repaint ends when the image is sent, not when the server has shown it.
section "Rescale of the panel, for comparison: Xvfb $display, 3840 x 2160, no window manager" \
    env QT_QPA_PLATFORM=xcb DISPLAY="$display" "$bin/bench_rescale"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=

# The room of counters, over a Mosquitto of each benchmark's own on loopback.
section "A call in a room: a console's Enter to the room's screen, through Mosquitto (offscreen)" \
    env QT_QPA_PLATFORM="offscreen:configfile=$root/bench/screen-1920x1080.json" "$bin/bench_room_call"
section "A busy building: 50 counters in 5 rooms on one Mosquitto, one room's real screen" \
    "$bin/bench_room_building" "$root/$build/quorvel" "${BENCH_BUILDING_SECONDS:-60}"
section "The room's queue: quorvel --fila answering 50 counters and an issuing point, through Mosquitto on loopback" \
    "$bin/bench_queue" "$root/$build/quorvel"
section "A ticket on paper: its ESC/POS bytes to a loopback TCP listener, as to a network printer (port 9100)" \
    "$bin/bench_print"
section "A printed ticket at a desk: F1 on the issuing window to the last byte at a loopback network printer (offscreen)" \
    env QT_QPA_PLATFORM="offscreen:configfile=$root/bench/screen-1920x1080.json" "$bin/bench_desk_print"
section "The manager's report: a year of a busy room (250 days of 600 tickets) in a keeper's file" \
    "$bin/bench_report"

# BENCH_COMMIT names the sources when they are not a git work tree (a copy made elsewhere).
commit=${BENCH_COMMIT:-}
if [ -z "$commit" ]; then
    commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
    if [ -n "$(git status --porcelain --untracked-files=no -- . ':!bench' 2>/dev/null)" ]; then
        commit="$commit with local changes"
    fi
fi
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
qt=$(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null || echo unknown)
{
    echo "# Benchmarks"
    echo
    echo "One run of \`bash bench/run.sh\` on $(date '+%Y-%m-%d %H:%M'), commit $commit: $cpu," \
         "$(nproc) cores, $(. /etc/os-release && echo "$PRETTY_NAME"), Qt $qt, RelWithDebInfo."
    echo
    echo "Load average (1, 5, 15 min) before: $load_before; after: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    echo "Times in ms, memory in MB. min, median, p90, p99 and max are over the n runs; each" \
         "baseline was measured in the same run, and the ratio is of the medians. \"met\" judges" \
         "the median (and, for a call, the p99)."
    cat "$report"
    echo
    echo "### Notes"
    echo
    cat "$notes"
} >"$results"
cat "$results"
