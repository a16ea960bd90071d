/*
 * Builds the pair of clients and handles the calls that must reach both of them. Each client keeps
 * its own gate as sink from construction on, so changing the game's sink or the mode never
 * registers anything again: the gates look at active_ afresh for each notice.
 */
#include "backends/net/SwitchingMultiplayer.h"

#include "common/Log.h"

namespace pool::net {

SwitchingMultiplayer::SwitchingMultiplayer(std::unique_ptr<platform::MultiplayerClient> online,
                                           std::unique_ptr<platform::MultiplayerClient> offline)
    : online_(std::move(online)),
      offline_(std::move(offline)),
      active_(online_.get()),
      onlineGate_(*this, online_.get()),
      offlineGate_(*this, offline_.get()) {
    POOL_ASSERT(online_ && offline_, "SwitchingMultiplayer needs an online and an offline client");
    online_->SetSink(&onlineGate_);
    offline_->SetSink(&offlineGate_);
}

void SwitchingMultiplayer::SetSink(platform::MultiplayerSink* sink) {
    onlineGate_.target = sink;
    offlineGate_.target = sink;
}

void SwitchingMultiplayer::Service() {
    // The inactive online client keeps polling so a disconnect it started completes.
    online_->Service();
    if (active_ == offline_.get()) offline_->Service();
}

void SwitchingMultiplayer::SetOfflineMode(bool offline) {
    if (offline == OfflineMode()) return;
    if (offline) {
        // Asked while the online client is still active; a disconnect notice raised by a later
        // Service() meets a shut gate.
        if (online_->IsConnected() || online_->State() == platform::ClientState::connectingToMaster) online_->Disconnect();
        active_ = offline_.get();
        // active_ moves first, so a notice raised inside this call already passes the offline
        // gate.
        offline_->SetOfflineMode(true);
    } else {
        offline_->SetOfflineMode(false);
        active_ = online_.get();
    }
}

void SwitchingMultiplayer::SetLocalPlayerName(std::string_view name) {
    online_->SetLocalPlayerName(name);
    offline_->SetLocalPlayerName(name);
}

void SwitchingMultiplayer::SetDispatchHeld(bool held) {
    online_->SetDispatchHeld(held);
    offline_->SetDispatchHeld(held);
}

}  // namespace pool::net
