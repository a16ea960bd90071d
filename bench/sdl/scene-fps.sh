#!/bin/sh
# Frames per second of the real game drawing a scene at 1280x720: runs the game
# for FEW and for MANY frames and divides the extra frames by the extra wall
# time, so start-up and the screenshot cancel out; RUNS such pairs, and prints
# the median with the lowest and highest. A shared machine is noisy, so it
# also prints the processor time a frame costs (all of the game's threads,
# llvmpipe's included, from the same pairs), which load disturbs far less.
# Run it under Xvfb:
#   xvfb-run -a -s '-screen 0 1280x720x24' bench/sdl/scene-fps.sh build/app/pool/pool AI Main
# "AI:break" is the computer table from its break on (break.txt), the balls
# rolling through the timed frames. Each scene prints one line:
#   "<scene>: <fps> frames/s (<low>-<high>), <ms> ms of CPU a frame (<renderer>)".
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
here=$(cd "$(dirname "$0")" && pwd)
run() {  # scene frames -> "wall-seconds cpu-seconds"
    rm -rf "$work/profile"
    scene=${1%%:*}
    script=""
    case $1 in *:break)
        # The break, then the frames asked for (the game ends when its script does).
        { cat "$here/break.txt"; echo "wait $2 frames"; } >"$work/break.txt"
        script="--script $work/break.txt" ;;
    esac
    # shellcheck disable=SC2086
    /usr/bin/time -o "$work/time" -f '%e %U %S' "$game" --scene "$scene" --size 1280x720 --frames "$2" $script \
        --profile "$work/profile" --screenshot "$work/shot.png" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    awk '{ print $1, $2 + $3 }' "$work/time"
}
median() { printf '%s\n' $1 | sort -g | sed -n "$(( (runs + 1) / 2 ))p"; }
renderer=$(glxinfo -B 2>/dev/null | sed -n 's/.*OpenGL renderer string: //p' || true)
for scene in "$@"; do
    rates="" costs=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        set -- $(run "$scene" "$few")
        wa=$1 ca=$2
        set -- $(run "$scene" "$many")
        rates="$rates $(echo "($many - $few) / ($1 - $wa)" | bc -l)"
        costs="$costs $(echo "1000 * ($2 - $ca) / ($many - $few)" | bc -l)"
        i=$((i + 1))
    done
    sorted=$(printf '%s\n' $rates | sort -g)
    printf '%s: %.1f frames/s (%.1f-%.1f), %.2f ms of CPU a frame (%s)\n' "$scene" "$(median "$rates")" \
        "$(printf '%s\n' "$sorted" | head -1)" "$(printf '%s\n' "$sorted" | tail -1)" "$(median "$costs")" \
        "${renderer:-unknown renderer}"
done
