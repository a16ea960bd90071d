#pragma once
// The online backend of the multiplayer interface: speaks the wire protocol
// to pool-server over a WebSocket, polled on the main thread by Service().
#include <memory>

#include "backends/net/ClientSettings.h"
#include "platform/Multiplayer.h"

namespace pool::net {

// An event loop that several clients share; Service() of any of them polls it.
std::shared_ptr<NetworkContext> CreateNetworkContext();

std::unique_ptr<platform::MultiplayerClient> CreateNetworkClient(const ClientSettings& settings);

}  // namespace pool::net
