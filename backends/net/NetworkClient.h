#pragma once
// The online backend of the multiplayer interface: speaks the wire protocol
// to pool-server over a WebSocket, polled on the main thread by Service().
#include <memory>

#include "backends/net/ClientSettings.h"
#include "platform/Multiplayer.h"

namespace pool::net {

// An event loop that several clients share (see ClientSettings::context).
std::shared_ptr<NetworkContext> CreateNetworkContext();
// Runs the shared loop's ready work without waiting: reads, writes, connects.
void PollNetworkContext(NetworkContext& context);

std::unique_ptr<platform::MultiplayerClient> CreateNetworkClient(const ClientSettings& settings);

}  // namespace pool::net
