#!/usr/bin/env bash
# The CPU of a paced frame in a room against the bare-frame floor, measured side by side on one
# software-GL thread: the machines are noisy, so only the ratio of the two is worth comparing.
#   bench/frame_ratio.sh [room ...]        (default: rooms/forest/clearing.trm)
# BUILD_DIR (build) must hold a built game; BARE_FRAME_C is the floor's source, built into
# BUILD_DIR when missing; RUNS (3) runs of each, alternately; PASSES (1200) frames a run.
# Without DISPLAY, the whole measurement runs on one virtual display of its own. Nothing else may
# open a window on that display meanwhile: the game loses the focus and then only sleeps.
set -euo pipefail
script=$(realpath "$0")
cd "$(dirname "$script")/.."
build=$(realpath -m "${BUILD_DIR:-build}")
bare_frame_c=${BARE_FRAME_C:-../shared/perf/bare-frame.c} # beside the project
runs=${RUNS:-3}
passes=${PASSES:-1200}
[ $# -gt 0 ] || set -- rooms/forest/clearing.trm

source tools/ensure_packages.sh
if [ -z "${DISPLAY:-}" ]; then
    ensure_packages "${bench_packages[@]}" "${test_packages[@]}"
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$script" "$@"
fi
ensure_packages "${bench_packages[@]}"

if [ ! -x "$build/quillmarch" ] || [ ! -f "$build/game/data.tra" ]; then
    echo "no built game in $build: build it first (see README.md)" >&2
    exit 1
fi
if [ ! -x "$build/bare-frame" ]; then
    gcc -O2 -o "$build/bare-frame" "$bare_frame_c" $(sdl2-config --cflags --libs) -lGLEW -lGL -lm
fi

export LP_NUM_THREADS=1 SDL_AUDIODRIVER=dummy TULN_HEADLESS=1
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# User and system CPU of the whole process, in milliseconds a frame.
cpu_per_frame() {
    /usr/bin/time -f '%U %S' -o "$log" "$@" >/dev/null 2>&1 || {
        echo "failed: $*" >&2
        return 1
    }
    awk -v n="$passes" 'END { printf "%.3f", ($1 + $2) * 1000 / n }' "$log"
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

cd "$build/game"
mkdir -p saves
printf '%-32s %10s %10s %7s\n' room floor_ms game_ms ratio
for room in "$@"; do
    floor=()
    game=()
    for ((i = 0; i < runs; ++i)); do
        floor+=("$(cpu_per_frame "$build/bare-frame" -n "$passes" -fps 60 -offscreen)")
        game+=("$(TULN_QUIT_AFTER_PASSES=$passes cpu_per_frame "$build/quillmarch" -TestPlay "$room")")
    done
    f=$(median "${floor[@]}")
    g=$(median "${game[@]}")
    printf '%-32s %10s %10s %7s   (floor %s; game %s)\n' "$room" "$f" "$g" \
        "$(awk -v f="$f" -v g="$g" 'BEGIN { printf "%.2f", g / f }')" "${floor[*]}" "${game[*]}"
done
