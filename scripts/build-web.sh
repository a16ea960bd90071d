#!/usr/bin/env bash
# Builds the browser version of the game into build-web/: index.html, pool.js,
# pool.wasm, pool.data (the fonts), the web app manifest, its icons and the
# service worker; and build-web/node/pool-node.js, the same game for headless
# runs under node. Needs scripts/setup-web.sh first (it writes the toolchain's
# environment). The CMake build tree is build-web/cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
cache=${POOL_WEB_CACHE:-$HOME/.cache/pool-web}
if [ ! -f "$cache/env.sh" ]; then
  echo "build-web: run scripts/setup-web.sh first" >&2
  exit 1
fi
# shellcheck disable=SC1091
source "$cache/env.sh"
out=build-web
tree=$out/cmake
args=(-G Ninja -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DPOOL_WEB_SYSROOT="$POOL_WEB_SYSROOT")
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ "${CI:-}" = "true" ]; then
  args+=(-DPOOL_WERROR=ON)
fi
emcmake cmake "${args[@]}" "$@" >/dev/null
cmake --build "$tree" -j "${POOL_WEB_JOBS:-$(nproc)}" --target pool pool-node pool-icons

app=$tree/app/pool
cp "$app/pool.html" "$out/index.html"
cp "$app/pool.js" "$app/pool.wasm" "$app/pool.data" "$out/"
cp app/pool/web/manifest.webmanifest app/pool/web/sw.js "$out/"
mkdir -p "$out/node"
cp "$app/pool-node.js" "$app/pool-node.wasm" "$out/node/"
node --no-experimental-fetch "$tree/app/pool-icons/pool-icons.js" "$out" >/dev/null
echo "build-web: $out/ ready ($(du -sh --apparent-size "$out"/index.html "$out"/pool.* | awk '{s=s $2 " " $1 ", "} END {print s}'))"
