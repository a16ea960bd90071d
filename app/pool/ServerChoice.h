#pragma once
// Which multiplayer server the client talks to: --server host:port, else
// POOL_SERVER, else the default local address, where a pool-server of this
// build is started (on loopback, in its own session) before the client connects
// when none listens there, so two windows on one machine meet online out of the box. POOL_NO_LOCAL_SERVER
// set to anything turns that start off.
#include "backends/net/ClientSettings.h"

namespace pool::app {

// True when the command line or the environment names a server.
bool ServerConfigured(int argc, const char* const* argv);
net::ClientSettings ChooseServer(int argc, const char* const* argv);

}  // namespace pool::app
