#!/bin/sh
# Frames per second of the real game drawing a scene at 1280x720: runs the game
# twice, for FEW and for MANY frames, and divides the extra frames by the extra
# wall time, so start-up and the screenshot cancel out. Run it under Xvfb:
#   xvfb-run -a -s '-screen 0 1280x720x24' bench/sdl/scene-fps.sh build/app/pool/pool AI Main
# Each scene prints one line: "<scene>: <fps> frames/s (<renderer>)".
set -eu
game=$1
shift
few=${POOL_FPS_FEW:-60}
many=${POOL_FPS_MANY:-360}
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
    a=$(run "$scene" "$few")
    b=$(run "$scene" "$many")
    printf '%s: %.1f frames/s (%s)\n' "$scene" "$(echo "($many - $few) / ($b - $a)" | bc -l)" "${renderer:-unknown renderer}"
done
