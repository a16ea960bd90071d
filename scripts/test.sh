#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Display-bound tests run under
# Xvfb when no display is present.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export MESA_SHADER_CACHE_DISABLE=true
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
run=(ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600)
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s '-screen 0 1280x720x24' "${run[@]}"
else
  "${run[@]}"
fi
