#pragma once
// The network identity of an object: a view id (fixed by the scene builder
// for scene objects, allocated for networked creations), its owner, typed
// remote calls, and synchronisation of an observed body.
//
//     view->RegisterRpc<int32_t>("SetId_RPC", [this](int32_t id) { SetId(id); });
//     view->Rpc("SetId_RPC", platform::RpcTarget::allBuffered, int32_t{1});
//
// Received calls reach only registered names with the registered argument
// types; anything else is dropped with one log line.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "platform/Multiplayer.h"

namespace pool {

// Options of a buffered call to every peer that only sets a value: the room
// keeps the latest per view and method, so repeating it does not grow the buffer.
inline platform::RpcSendOptions BufferedSetter(platform::RpcTarget target = platform::RpcTarget::allBuffered) {
    platform::RpcSendOptions options;
    options.target = target;
    options.replaceLatest = true;
    return options;
}

class RigidBody;

template <class T>
inline constexpr bool kIsRpcType = std::is_same_v<T, bool> || std::is_same_v<T, int32_t> ||
                                   std::is_same_v<T, float> || std::is_same_v<T, std::string> ||
                                   std::is_same_v<T, Vector3>;

class NetworkView : public Component {
public:
    static constexpr int kUpdateOrder = -900;

    // Set in the builder (before Awake), or any time before Start; SetViewId changes a live view.
    int32_t viewId = 0;
    // Actor that created the object; 0 for scene objects (owned by the room's master).
    int32_t ownerActor = 0;
    // Synchronisation: the owner streams this body's state; the others follow it.
    Handle<RigidBody> observedBody;

    void SetViewId(int32_t id);
    // Owned by this peer: owner == the local actor; scene views are mine on the
    // master client, and everything is mine when not in a room.
    bool IsMine() const;

    template <class... Args, class F>
    void RegisterRpc(std::string method, F handler) {
        static_assert((kIsRpcType<Args> && ...), "RPC arguments are bool, int32_t, float, std::string or Vector3");
        Handler h;
        h.signature = Signature<Args...>();
        h.call = [fn = std::move(handler)](const std::vector<platform::RpcArg>& args) mutable -> bool {
            if (args.size() != sizeof...(Args)) return false;
            return Invoke<Args...>(fn, args, std::index_sequence_for<Args...>{});
        };
        handlers_[std::move(method)] = std::move(h);
    }
    bool HasRpc(std::string_view method) const { return handlers_.find(method) != handlers_.end(); }

    template <class... Args>
    void Rpc(std::string_view method, platform::RpcTarget target, Args&&... args) {
        platform::RpcSendOptions options;
        options.target = target;
        Send(method, options, Pack(std::forward<Args>(args)...));
    }
    template <class... Args>
    void RpcTo(std::string_view method, int32_t actor, Args&&... args) {
        platform::RpcSendOptions options;
        options.target = platform::RpcTarget::actor;
        options.targetActor = actor;
        Send(method, options, Pack(std::forward<Args>(args)...));
    }
    template <class... Args>
    void RpcWith(std::string_view method, const platform::RpcSendOptions& options, Args&&... args) {
        Send(method, options, Pack(std::forward<Args>(args)...));
    }
    void Send(std::string_view method, const platform::RpcSendOptions& options, std::vector<platform::RpcArg> args);

    // A follower that has not yet reached the owner's final state at rest.
    bool IsFollowing() const { return hasTarget_; }

    // Sender actor of the call being handled (valid inside a handler).
    int32_t RpcSender() const { return currentSender_; }
    // Runs a received call; false (with a log line) when it is dropped.
    bool Dispatch(const platform::RpcCall& call);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend class Network;
    struct Handler {
        std::string signature;
        std::function<bool(const std::vector<platform::RpcArg>&)> call;
    };

    template <class... Args>
    static std::string Signature() {
        std::string s;
        ((s += (s.empty() ? "" : ", "), s += TypeName<Args>()), ...);
        return s;
    }
    template <class T>
    static const char* TypeName() {
        if constexpr (std::is_same_v<T, bool>) return "bool";
        else if constexpr (std::is_same_v<T, int32_t>) return "int32";
        else if constexpr (std::is_same_v<T, float>) return "float32";
        else if constexpr (std::is_same_v<T, std::string>) return "string";
        else return "vector3";
    }
    template <class... Args, class F, size_t... I>
    static bool Invoke(F& fn, const std::vector<platform::RpcArg>& args, std::index_sequence<I...>) {
        if (!(std::holds_alternative<Args>(args[I]) && ...)) return false;
        fn(std::get<Args>(args[I])...);
        return true;
    }
    template <class... Args>
    static std::vector<platform::RpcArg> Pack(Args&&... args) {
        std::vector<platform::RpcArg> out;
        out.reserve(sizeof...(Args));
        (out.emplace_back(platform::RpcArg(std::forward<Args>(args))), ...);
        return out;
    }

    std::map<std::string, Handler, std::less<>> handlers_;
    int32_t currentSender_ = 0;
    int32_t registeredId_ = 0;
    // Synchronisation state.
    double nextSyncTime_ = 0;
    bool sentMoving_ = false;
    Vector3 sentPosition_;  // position of the last state sent
    bool hasTarget_ = false;
    // Following the owner's state at rest: the body is frozen here (see Network::HoldStill).
    bool heldStill_ = false;
    uint32_t heldConstraints_ = 0;  // the body's own constraints, given back on release
    platform::SyncState target_;
    double targetTime_ = 0;
};

}  // namespace pool
