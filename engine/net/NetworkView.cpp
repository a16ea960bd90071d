/*
 * Gives an object its id in the network table and routes remote calls by method name to registered
 * handlers. In a room Send hands the call to the client; otherwise it runs the call through
 * Dispatch here, if the target includes this peer. Awake registers the view, Start catches up on a
 * changed id, and OnDestroy removes it.
 */
#include "engine/net/NetworkView.h"

#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/net/Network.h"

namespace pool {
namespace {

std::string ArgTypes(const std::vector<platform::RpcArg>& args) {
    std::string s;
    for (const auto& a : args) {
        if (!s.empty()) s += ", ";
        s += platform::ToString(platform::TypeOf(a));
    }
    return s;
}

// For actor this is only a possible match; Send still compares targetActor with the local actor.
bool IncludesSender(platform::RpcTarget target) {
    return target == platform::RpcTarget::all || target == platform::RpcTarget::allBuffered ||
           target == platform::RpcTarget::actor;
}

}  // namespace

void NetworkView::SetViewId(int32_t id) {
    Network& net = engine().Network();
    // The table entry sits under the old id, so it goes before viewId changes. Setting 0 leaves
    // the view unregistered.
    if (registeredId_ != 0) net.Unregister(*this);
    viewId = id;
    if (viewId != 0) net.Register(*this);
}

bool NetworkView::IsMine() const {
    const Network& net = engine().Network();
    if (!net.InRoom()) return true;
    // Owner 0 names no player, so in a room the master client acts for the view.
    if (ownerActor == 0) return net.IsMasterClient();
    return ownerActor == net.LocalActor();
}

void NetworkView::Send(std::string_view method, const platform::RpcSendOptions& options,
                       std::vector<platform::RpcArg> args) {
    platform::MultiplayerClient* client = engine().Network().Client();
    if (client && client->InRoom()) {
        client->SendRpc(viewId, method, std::move(args), options);
        return;
    }
    // Not in a room: calls that reach the sender run here, like an offline room of one.
    bool local = IncludesSender(options.target) &&
                 (options.target != platform::RpcTarget::actor || options.targetActor == engine().Network().LocalActor());
    if (!local) return;
    platform::RpcCall call{viewId, std::string(method), std::move(args), engine().Network().LocalActor()};
    Dispatch(call);
}

bool NetworkView::Dispatch(const platform::RpcCall& call) {
    auto it = handlers_.find(call.method);
    if (it == handlers_.end()) {
        LogError("RPC \"" + call.method + "\" dropped: not registered on view " + std::to_string(viewId) + " (\"" +
                 gameObject().name + "\")");
        return false;
    }
    // Saved and restored because a handler may Send while offline, which dispatches again inside
    // this call; the outer sender has to be back afterwards.
    int32_t previous = currentSender_;
    currentSender_ = call.senderActor;
    bool ok = it->second.call(call.args);
    currentSender_ = previous;
    if (!ok)
        LogError("RPC \"" + call.method + "\" dropped on view " + std::to_string(viewId) + ": expects (" +
                 it->second.signature + "), got (" + ArgTypes(call.args) + ")");
    return ok;
}

void NetworkView::Awake() {
    if (viewId != 0) engine().Network().Register(*this);
}

void NetworkView::Start() {
    if (viewId != 0 && registeredId_ != viewId) engine().Network().Register(*this);
}

void NetworkView::OnDestroy() {
    if (registeredId_ != 0) engine().Network().Unregister(*this);
}

}  // namespace pool
