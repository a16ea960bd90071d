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
in_display() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s '-screen 0 1280x720x24' "$@"
  else
    "$@"
  fi
}
# The browser tests (label "web") run in their own stage below.
in_display "${run[@]}" -LE web

# --- Browser stage -----------------------------------------------------------
# The WebAssembly build (its toolchain and libraries are built once and cached
# by setup-web.sh), then the page's tests in headless Chromium and the seeded
# scripts in wasm under node. POOL_SKIP_WEB=1 leaves the stage out.
if [ "${POOL_SKIP_WEB:-}" != 1 ]; then
  bash scripts/setup-web.sh
  bash scripts/build-web.sh
  # Chromium's software rasteriser uses every core: two tests at a time.
  in_display "${run[@]}" -L web -j 2
fi
