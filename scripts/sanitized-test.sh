#!/bin/sh
# Starts one test program of the sanitizer build (CMake runs every test of a
# POOL_SANITIZE build through this). Mesa unloads its GL driver when the last
# display closes, before the leak check at exit; the checker then cannot name
# the driver's frames, and the driver's few never-freed blocks could not be
# told from ours. Loading the driver at start keeps it (and what its globals
# still point to) until exit. The sanitizer's runtime (the first argument)
# must come first.
#   sanitized-test.sh LIBASAN PROGRAM [ARGS...]
runtime=$1
shift
driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
if [ -n "$driver" ]; then
  LD_PRELOAD="$runtime $driver${LD_PRELOAD:+ $LD_PRELOAD}"
  export LD_PRELOAD
fi
exec "$@"
