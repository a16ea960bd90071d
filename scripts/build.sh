#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache when present).
set -euo pipefail
cd "$(dirname "$0")/.."
args=(-G Ninja -S . -B build -DCMAKE_BUILD_TYPE=${POOL_BUILD_TYPE:-RelWithDebInfo})
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ "${CI:-}" = "true" ]; then
  args+=(-DPOOL_WERROR=ON)
fi
cmake "${args[@]}" "$@" >/dev/null
cmake --build build -j "$(nproc)"
