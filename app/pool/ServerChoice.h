#pragma once
// Which multiplayer server the client talks to: --server host:port, else
// POOL_SERVER, else the default local address. Playing online out of the box
// will start a local pool-server here when neither is given; until then the
// client tries the default address and the game offers offline play.
#include "backends/net/ClientSettings.h"

namespace pool::app {

// True when the command line or the environment names a server.
bool ServerConfigured(int argc, const char* const* argv);
net::ClientSettings ChooseServer(int argc, const char* const* argv);

}  // namespace pool::app
