#!/usr/bin/env bash
# pool-server and the two peer relays (Node ws, Go gorilla/websocket) side by
# side on the same traffic, interleaved: each round runs pool-server, then the
# ws relay, then the Go relay. Every server is pinned to one core; the clients
# wait on their sockets (pool-loadgen --wait; the peers' Node clients are
# event driven). Prints one line per run: the load average before it, client
# WebSocket messages relayed per second, server CPU per relayed message and the
# round trip's p99.
#   bench/net/side_by_side.sh BUILD_DIR [PAIRS] [FPS] [SECONDS] [ROUNDS]
# Traffic per client (both tools): FPS messages a second, and an answer to each
# ping the partner sends every 4th frame. pool-loadgen sends one setter call a
# frame (--calls-per-frame 1 --sync-every 0 --ping-every 4) with the ping call
# bundled into every 4th, so its client messages are 5/6 of the calls relayed.
# The peers (PEERS, default ../shared/peers next to the checkout) need node and
# npm, and for go-relay Debian's golang-go and golang-github-gorilla-websocket-dev.
set -euo pipefail
BUILD=$(cd "$1" && pwd) PAIRS=${2:-1000} FPS=${3:-7} SECS=${4:-5} ROUNDS=${5:-3}
here=$(cd "$(dirname "$0")" && pwd)
PEERS=${PEERS:-$(cd "$here/../../.." && pwd)/shared/peers}
SERVER_CORE=${SERVER_CORE:-14} LOAD_CORES=${LOAD_CORES:-10}
PORT=${PORT:-7480}
load() { cut -d' ' -f1 /proc/loadavg; }

pool() {
  local l; l=$(load)
  taskset -c "$SERVER_CORE" "$BUILD"/app/pool-server/pool-server --port "$PORT" --max-per-address 100000 --threads 1 \
    > /dev/null 2>&1 & local sp=$!
  sleep 0.5
  local out
  out=$(taskset -c "$LOAD_CORES-$((LOAD_CORES + 3))" "$BUILD"/app/pool-loadgen/pool-loadgen --server 127.0.0.1:"$PORT" \
        --pairs "$PAIRS" --seconds "$SECS" --threads 4 --fps "$FPS" --calls-per-frame 1 --sync-every 0 --ping-every 4 \
        --wait --server-pid "$sp")
  kill -TERM "$sp"; wait "$sp" || true
  echo "$out" | awk -v load="$l" '
    /^pairs/ { for (i = 1; i <= NF; ++i) if ($i == "measured") secs = $(i + 1) }
    /^calls sent/ { gsub(",", ""); calls = $5 }
    /^round trip/ { for (i = 1; i <= NF; ++i) if ($i == "p99") p99 = $(i + 1) }
    /^server CPU/ { cpu = $3 }
    /^errors/ { errors = $2 }
    END { msgs = calls * 5 / 6; printf "pool-server  load %5s  %7.0f msgs/s  %5.2f us CPU/msg  p99 %6.2f ms  errors %s\n",
          load, msgs / secs, cpu * 1e6 / msgs, p99 / 1000, errors }'
}

peer() {
  local name=$1 l; l=$(load)
  local out
  out=$(SERVER_CORE=$SERVER_CORE LOAD_CORES=$LOAD_CORES bash "$PEERS/$name/run.sh" "$PORT" "$PAIRS" "$FPS" "$SECS")
  echo "$out" | awk -v load="$l" -v name="$name" -v secs="$SECS" '
    /^cpu ticks/ { ticks = $3; window = $5 / 1000 }
    /^\{/ { line = $0
            match(line, /"recv":[0-9]+/); recv += substr(line, RSTART + 7, RLENGTH - 7)
            match(line, /"errors":[0-9]+/); errors += substr(line, RSTART + 9, RLENGTH - 9)
            match(line, /"p99":[0-9]+/); p = substr(line, RSTART + 6, RLENGTH - 6); if (p > p99) p99 = p }
    END { rate = recv / secs; printf "%-12s load %5s  %7.0f msgs/s  %5.2f us CPU/msg  p99 %6.2f ms  errors %s\n",
          name, load, rate, ticks / 100 * 1e6 / (rate * window), p99 / 1000, errors }'
}

echo "pairs $PAIRS, $FPS frames/s per client, $SECS s, server on core $SERVER_CORE, clients on cores $LOAD_CORES-$((LOAD_CORES + 3))"
echo "(peers' p99: the largest of their four load processes')"
for r in $(seq 1 "$ROUNDS"); do
  pool
  peer ws-relay
  peer go-relay
done
