#!/usr/bin/env bash
# Installs the browser build's toolchain and its libraries, once, cached.
#
# - Debian's emscripten, Node and npm, and Debian's Chromium (for the browser
#   tests), through apt like scripts/setup.sh.
# - SDL2 and Bullet built from Debian's own source packages with emcmake and
#   installed into a private copy of emscripten's cache and sysroot under
#   $POOL_WEB_CACHE (default ~/.cache/pool-web). Debian's shipped cache is
#   frozen and cannot take new libraries, so the build uses the copy. Neither
#   runs its own configure step: scripts/web/sdl2 compiles SDL's sources for
#   its shipped emscripten configuration, scripts/web/bullet the three Bullet
#   libraries the game links from Bullet's single-file builds.
# - playwright-core from npm, which drives Chromium in the browser tests.
#
# The source packages come through a private apt source list in the cache
# folder: the machine's own apt setup is left as it is.
# A stamp per step makes a second run a no-op; scripts/build-web.sh reads the
# environment this script writes to $POOL_WEB_CACHE/env.sh. Each step prints
# the seconds it took.
set -euo pipefail
cd "$(dirname "$0")/.."
script_start=$SECONDS
stage_start=$SECONDS
stage_done() {  # stage_done NAME: prints the time since the last stage ended
  echo "setup-web: $1 done in $((SECONDS - stage_start)) s"
  stage_start=$SECONDS
}

cache=${POOL_WEB_CACHE:-$HOME/.cache/pool-web}
jobs=${POOL_WEB_JOBS:-$(nproc)}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# --- Debian packages -------------------------------------------------------
packages=(emscripten chromium dpkg-dev fonttools)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup-web: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi
stage_done "Debian packages"

# --- A private copy of emscripten's cache ------------------------------------
emcache=$cache/emcache
if [ ! -f "$emcache/.pool-copied" ]; then
  echo "setup-web: copying emscripten's cache"
  rm -rf "$emcache"
  cp -a /usr/share/emscripten/cache "$emcache"
  touch "$emcache/.pool-copied"
fi
stage_done "emscripten's cache"
sysroot=$emcache/sysroot
cat >"$cache/env.sh" <<EOF
# Written by scripts/setup-web.sh: the environment the browser build needs.
export EM_CACHE='$emcache'
export EM_FROZEN_CACHE=
export NODE_PATH=/usr/share/nodejs
export PKG_CONFIG_LIBDIR='$sysroot/lib/pkgconfig'
export POOL_WEB_SYSROOT='$sysroot'
export POOL_WEB_NODE_MODULES='$cache/npm/node_modules'
export POOL_WEB_CHROMIUM=/usr/bin/chromium
EOF
# shellcheck disable=SC1091
source "$cache/env.sh"

# --- Debian's source packages through a private source list -----------------
apt_dir=$cache/apt
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
          -o Debug::NoLocking=1)
fetch_source() {  # fetch_source PACKAGE DIR_GLOB
  local pkg=$1
  if compgen -G "$cache/src/$2" >/dev/null; then return; fi
  if [ ! -f "$apt_dir/.updated" ]; then
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    # The machine's Debian entries, as source entries.
    local found=0
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      if grep -q 'debian.org/debian$\|debian.org/debian/\?$' "$f"; then
        sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/debian-src.sources"
        found=1
      fi
    done
    if [ $found -eq 0 ] && [ -f /etc/apt/sources.list ]; then
      grep -E '^deb .*debian\.org/debian[/ ]' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
        >"$apt_dir/sources.list.d/debian-src.list"
    fi
    apt-get "${apt_opts[@]}" update -qq
    touch "$apt_dir/.updated"
  fi
  mkdir -p "$cache/src"
  (cd "$cache/src" && apt-get "${apt_opts[@]}" source -qq "$pkg")
}
fetch_source libsdl2 'libsdl2-2*/'
fetch_source bullet 'bullet-3*/'
stage_done "source packages"

# --- SDL2 and Bullet for the browser ------------------------------------------
build_lib() {  # build_lib NAME SRC_GLOB SOURCE_VARIABLE: scripts/web/NAME built and installed
  local name=$1 src
  src=$(compgen -G "$cache/src/$2" | head -1)
  if [ -f "$cache/.built-$name" ]; then return; fi
  echo "setup-web: building $name for the browser"
  rm -rf "$cache/build-$name"
  emcmake cmake -G Ninja -S "scripts/web/$name" -B "$cache/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -D"$3=${src%/}" -DCMAKE_INSTALL_PREFIX="$sysroot" >"$cache/build-$name.log"
  cmake --build "$cache/build-$name" -j "$jobs" >>"$cache/build-$name.log"
  cmake --install "$cache/build-$name" >>"$cache/build-$name.log"
  touch "$cache/.built-$name"
}
# The two are independent: side by side.
build_lib sdl2 'libsdl2-2*/' SDL_SOURCE &
sdl_pid=$!
build_lib bullet 'bullet-3*/' BULLET_SOURCE &
bullet_pid=$!
status=0
wait $sdl_pid || { echo "setup-web: SDL2 failed, see $cache/build-sdl2.log" >&2; status=1; }
wait $bullet_pid || { echo "setup-web: Bullet failed, see $cache/build-bullet.log" >&2; status=1; }
[ $status -eq 0 ] || exit 1
stage_done "SDL2 and Bullet"

# --- playwright-core for the browser tests -----------------------------------
if [ ! -d "$cache/npm/node_modules/playwright-core" ]; then
  echo "setup-web: installing playwright-core"
  mkdir -p "$cache/npm"
  (cd "$cache/npm" && npm install --no-audit --no-fund --silent playwright-core@1 >/dev/null)
fi
stage_done "playwright-core"
echo "setup-web: ready ($cache) in $((SECONDS - script_start)) s"
