#!/usr/bin/env bash
# Configures and builds (Ninja, ccache when present): into build/, or with
# --sanitize a Debug build of the game and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (no benchmarks). Other arguments
# go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
args=(-DCMAKE_BUILD_TYPE=${POOL_BUILD_TYPE:-RelWithDebInfo})
if [ "${1:-}" = "--sanitize" ]; then
  shift
  dir=build-asan
  # Line tables are all a sanitizer's report needs, and build faster than full debug information.
  args=(-DCMAKE_BUILD_TYPE=Debug -DPOOL_SANITIZE=ON -DPOOL_BUILD_BENCH=OFF
        -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
fi
args=(-G Ninja -S . -B "$dir" "${args[@]}")
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Paths relative to the checkout, so another clone (CI's) reuses what this one compiled.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  # The test programs compile against a precompiled header: without these ccache
  # refuses every one of their sources (and a fresh clone's header times are new).
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
if [ "${CI:-}" = "true" ]; then
  args+=(-DPOOL_WERROR=ON)
  # CI keeps line tables only (all a crash's backtrace or a sanitizer's report
  # needs): a fifth less compile time than full debug information.
  if [ "$dir" = build ] && [ "${POOL_BUILD_TYPE:-RelWithDebInfo}" = RelWithDebInfo ]; then
    args+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  fi
fi
cmake "${args[@]}" "$@" >/dev/null
cmake --build "$dir" -j "${POOL_JOBS:-$(nproc)}"
