#!/bin/sh
# Frames per second of the real game drawing a scene at 1280x720: runs the game
# for FEW and for MANY frames and divides the extra frames by the extra wall
# time, so start-up and the screenshot cancel out; RUNS such pairs, and prints
# the median with the lowest and highest (a shared machine is noisy). Run it
# under Xvfb:
#   xvfb-run -a -s '-screen 0 1280x720x24' bench/sdl/scene-fps.sh build/app/pool/pool AI Main
# Each scene prints one line: "<scene>: <fps> frames/s (<low>-<high>, <renderer>)".
# POOL_FPS_FEW (60), POOL_FPS_MANY (600), POOL_FPS_RUNS (3); the game's own
# settings pass through (POOL_STILL_LAYER=0, POOL_MSAA_SAMPLES=4).
set -eu
game=$1
shift
few=${POOL_FPS_FEW:-60}
many=${POOL_FPS_MANY:-600}
runs=${POOL_FPS_RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
run() {  # scene frames -> seconds of wall time
    rm -rf "$work/profile"
    start=$(date +%s.%N)
    "$game" --scene "$1" --size 1280x720 --frames "$2" --profile "$work/profile" \
        --screenshot "$work/shot.png" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
renderer=$(glxinfo -B 2>/dev/null | sed -n 's/.*OpenGL renderer string: //p' || true)
for scene in "$@"; do
    rates=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        a=$(run "$scene" "$few")
        b=$(run "$scene" "$many")
        rates="$rates $(echo "($many - $few) / ($b - $a)" | bc -l)"
        i=$((i + 1))
    done
    sorted=$(printf '%s\n' $rates | sort -g)
    median=$(printf '%s\n' "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
    printf '%s: %.1f frames/s (%.1f-%.1f, %s)\n' "$scene" "$median" "$(printf '%s\n' "$sorted" | head -1)" \
        "$(printf '%s\n' "$sorted" | tail -1)" "${renderer:-unknown renderer}"
done
