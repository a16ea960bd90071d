// The only translation unit of the client that includes Beast: it compiles slowly.
#include <utility>

#include "backends/net/NetworkClient.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <map>

#include "common/Log.h"
#include "net/Bundle.h"
#include "net/Messages.h"

namespace pool::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

class NetworkContext {
public:
    asio::io_context io{1};
    // Runs ready handlers without waiting.
    void Poll() {
        if (io.stopped()) io.restart();
        io.poll();
    }
    // Blocks until one handler is ready or the time-out passes, then runs what is ready.
    void Wait(std::chrono::microseconds timeout) {
        if (io.stopped()) io.restart();
        if (io.run_one_for(timeout) > 0) io.poll();
    }
};

std::shared_ptr<NetworkContext> CreateNetworkContext() { return std::make_shared<NetworkContext>(); }
void PollNetworkContext(NetworkContext& context) { context.Poll(); }
void WaitNetworkContext(NetworkContext& context, std::chrono::microseconds timeout) { context.Wait(timeout); }

namespace {

using platform::ClientState;
using platform::DisconnectCause;
using platform::RpcTarget;

// RFC 6455 framing of one unfragmented message: two bytes, a longer length field
// for larger payloads, and a four-byte mask on frames a client sends.
int64_t FrameHeaderBytes(size_t payload, bool masked) {
    int64_t bytes = payload < 126 ? 2 : payload <= 0xFFFF ? 4 : 10;
    return bytes + (masked ? 4 : 0);
}

std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

class NetworkClient;

// One connection attempt and its socket; handlers hold it alive and check
// that their client still owns it, so a stale socket never touches new state.
struct Link : std::enable_shared_from_this<Link> {
    explicit Link(asio::io_context& io) : ws(io), resolver(io) {}
    websocket::stream<beast::tcp_stream> ws;
    tcp::resolver resolver;
    beast::flat_buffer buffer;
    std::deque<std::vector<uint8_t>> queue;
    size_t inFlight = 0;
    bool flushPosted = false;
    std::vector<uint8_t> outgoing;
    bool writing = false;
    bool open = false;
    bool closing = false;
    NetworkClient* owner = nullptr;
};

// What Service() dispatches, in arrival order: a message, or the end of the connection.
struct Incoming {
    std::optional<Message> message;
    DisconnectCause ended = DisconnectCause::none;
};

class NetworkClient final : public platform::MultiplayerClient {
public:
    explicit NetworkClient(const ClientSettings& settings)
        : settings_(settings),
          context_(settings.context ? settings.context : CreateNetworkContext()),
          pollsContext_(!settings.context) {}

    ~NetworkClient() override { DropLink(); }

    void SetSink(platform::MultiplayerSink* sink) override { sink_ = sink; }

    void Service() override {
        if (pollsContext_) context_->Poll();
        Dispatch();
        // Flushes what the handlers just sent without waiting for the next frame.
        if (pollsContext_) context_->Poll();
    }

    bool ConnectUsingSettings(std::string_view gameVersion) override {
        if (state_ != ClientState::peerCreated && state_ != ClientState::disconnected) {
            LogError("net: connect ignored: already " + std::string(platform::ToString(state_)));
            return false;
        }
        gameVersion_ = std::string(gameVersion);
        if (settings_.beforeConnect) settings_.beforeConnect();
        state_ = ClientState::connectingToMaster;
        kickedCause_ = DisconnectCause::none;
        disconnectRequested_ = false;
        StartConnect();
        return true;
    }

    void Disconnect() override {
        if (state_ == ClientState::peerCreated || state_ == ClientState::disconnected ||
            state_ == ClientState::disconnecting)
            return;
        disconnectRequested_ = true;
        state_ = ClientState::disconnecting;
        if (link_ && link_->open && !link_->closing) {
            link_->closing = true;
            // Queued messages (a leave, say) go out before the close.
            if (!link_->writing && link_->queue.empty()) StartClose(link_);
            else if (!link_->writing) StartWrite(link_);
        } else if (link_) {
            // Still connecting: abandon the attempt.
            beast::error_code ignored;
            link_->resolver.cancel();
            beast::get_lowest_layer(link_->ws).socket().close(ignored);
        }
    }

    void SetOfflineMode(bool offline) override {
        if (offline) LogError("net: offline mode is not available on the network client; use the switching client");
    }
    bool OfflineMode() const override { return false; }
    ClientState State() const override { return state_; }
    bool IsConnected() const override {
        switch (state_) {
            case ClientState::connectedToMaster:
            case ClientState::joiningLobby:
            case ClientState::joinedLobby:
            case ClientState::joining:
            case ClientState::joined:
            case ClientState::leaving: return true;
            default: return false;
        }
    }

    void SetLocalPlayerName(std::string_view name) override {
        playerName_ = std::string(name.substr(0, kMaxNameBytes));
        if (helloSent_) Send(SetPlayerName{playerName_});
    }
    std::string LocalPlayerName() const override { return playerName_; }
    int32_t CountOfPlayersOnMaster() const override { return playersOnMaster_; }

    void JoinLobby(const platform::LobbyDescriptor* lobby) override {
        if (!POOL_ASSERT(lobby != nullptr, "JoinLobby needs a lobby descriptor")) return;
        if (!AtMaster("join lobby")) return;
        pendingLobby_ = lobby;
        state_ = ClientState::joiningLobby;
        Send(net::JoinLobby{lobby->name.substr(0, kMaxNameBytes), lobby->type});
    }
    const platform::LobbyDescriptor* CurrentLobby() const override { return currentLobby_; }

    void JoinRandomRoom() override {
        if (!AtMaster("join a random room")) return;
        state_ = ClientState::joining;
        Send(net::JoinRandomRoom{});
    }

    void CreateRoom(std::string_view name, const platform::RoomOptions& options) override {
        if (!AtMaster("create a room")) return;
        state_ = ClientState::joining;
        Send(net::CreateRoom{std::string(name.substr(0, kMaxNameBytes)), options});
    }

    void LeaveRoom() override {
        if (!InRoom()) return;
        DestroyAllLocally();
        ClearRoom();
        state_ = ClientState::leaving;
        Send(net::LeaveRoom{});
    }

    bool InRoom() const override { return state_ == ClientState::joined; }
    std::string RoomName() const override { return InRoom() ? roomName_ : std::string(); }
    int32_t RoomPlayerCount() const override { return InRoom() ? int32_t(actors_.size()) : 0; }
    int32_t LocalActorNumber() const override { return InRoom() ? localActor_ : 0; }
    bool IsMasterClient() const override { return InRoom() && localActor_ == masterActor_; }

    void SetDispatchHeld(bool held) override { held_ = held; }

    void SendRpc(int32_t viewId, std::string_view method, std::vector<platform::RpcArg> args,
                 const platform::RpcSendOptions& options) override {
        if (!InRoom()) {
            Log("net: call " + std::string(method) + " dropped: not in a room");
            return;
        }
        if (!WithinBounds(method, args)) return;
        bool runsHere = options.target == RpcTarget::all || options.target == RpcTarget::allBuffered ||
                        (options.target == RpcTarget::actor && options.targetActor == localActor_);
        bool goesOut = !(options.target == RpcTarget::actor && options.targetActor == localActor_);
        if (goesOut) {
            Send(net::SendRpc{viewId, std::string(method), args, options.target, options.targetActor,
                              options.replaceLatest});
        }
        if (runsHere && sink_) sink_->OnRpc(platform::RpcCall{viewId, std::string(method), std::move(args), localActor_});
    }

    int32_t AllocateViewId() override {
        if (!InRoom()) {
            LogError("net: view id requested outside a room");
            return 0;
        }
        if (nextViewNumber_ >= platform::kViewIdsPerActor) {
            LogError("net: this actor has used all its view ids");
            return 0;
        }
        return localActor_ * platform::kViewIdsPerActor + nextViewNumber_++;
    }

    void Instantiate(const platform::InstantiateInfo& info) override {
        if (!InRoom()) {
            LogError("net: creation of \"" + info.templateName + "\" dropped: not in a room");
            return;
        }
        for (int32_t v : info.viewIds) {
            // The server cuts off a client that creates with ids outside its own range.
            if (v <= localActor_ * platform::kViewIdsPerActor || v >= (localActor_ + 1) * platform::kViewIdsPerActor) {
                LogError("net: creation of \"" + info.templateName + "\" refused: view id " + std::to_string(v) +
                         " is not this actor's");
                return;
            }
        }
        if (info.viewIds.empty()) {
            LogError("net: creation of \"" + info.templateName + "\" refused: no view ids");
            return;
        }
        platform::InstantiateInfo local = info;
        local.ownerActor = localActor_;
        instances_.push_back(local);
        Send(net::Instantiate{info.templateName, info.position, info.rotation, info.group, info.viewIds});
        if (sink_) sink_->OnInstantiate(local);
    }

    void Destroy(int32_t viewId) override {
        if (!InRoom()) return;
        // The server cuts off a client that destroys what it does not own.
        if (int32_t owner = OwnerOfView(viewId); owner != localActor_) {
            LogError("net: destruction of view " + std::to_string(viewId) + " refused: it belongs to actor " +
                     std::to_string(owner));
            return;
        }
        ForgetInstance(viewId);
        Send(net::Destroy{viewId});
        if (sink_) sink_->OnDestroy(viewId);
    }

    void SendSync(int32_t viewId, const platform::SyncState& state) override {
        if (InRoom()) Send(net::SendSync{viewId, state});
    }

    // What this client has sent and received on the wire so far.
    TrafficCounters Traffic() const { return traffic_; }

    int32_t OwnerOfView(int32_t viewId) const override {
        if (!InRoom()) return 0;
        if (viewId < platform::kViewIdsPerActor) return masterActor_;
        for (const auto& instance : instances_)
            for (int32_t v : instance.viewIds)
                if (v == viewId) return instance.ownerActor;
        return viewId / platform::kViewIdsPerActor;
    }

    // Handlers of the connection (called from the event loop inside Service()).
    void OnConnected(const std::shared_ptr<Link>& link, beast::error_code ec);
    void OnHandshake(const std::shared_ptr<Link>& link, beast::error_code ec);
    void OnRead(const std::shared_ptr<Link>& link, beast::error_code ec);
    void OnWrite(const std::shared_ptr<Link>& link, beast::error_code ec);
    void LinkFailed(const std::shared_ptr<Link>& link, DisconnectCause cause, const std::string& why);
    void Receive(std::span<const uint8_t> bytes);
    void Flush(const std::shared_ptr<Link>& link) { StartWrite(link); }

private:
    bool AtMaster(const char* what) {
        if (state_ == ClientState::connectedToMaster || state_ == ClientState::joinedLobby ||
            state_ == ClientState::joiningLobby)
            return true;
        LogError(std::string("net: cannot ") + what + " while " + platform::ToString(state_));
        return false;
    }

    // A call the server would refuse as malformed is dropped here, with a log line, instead of costing the connection.
    static bool WithinBounds(std::string_view method, const std::vector<platform::RpcArg>& args) {
        std::string why;
        if (method.size() > kMaxNameBytes) why = "method name too long";
        else if (args.size() > kMaxRpcArgs) why = "too many arguments";
        for (const platform::RpcArg& arg : args)
            if (const auto* text = std::get_if<std::string>(&arg); text && text->size() > kMaxStringArgBytes)
                why = "string argument too long";
        if (why.empty()) return true;
        LogError("net: call " + std::string(method.substr(0, kMaxNameBytes)) + " dropped: " + why);
        return false;
    }

    void StartConnect();
    void StartRead(const std::shared_ptr<Link>& link);
    void StartWrite(const std::shared_ptr<Link>& link);
    void StartClose(const std::shared_ptr<Link>& link);
    void DropLink();
    void CountSentPayload(size_t bytes) {
        traffic_.payloadBytesSent += int64_t(bytes);
        traffic_.headerBytesSent += FrameHeaderBytes(bytes, true);
    }

    void Send(const Message& message) {
        if (!link_ || !link_->open || link_->closing) return;
        link_->queue.push_back(Encode(message));
        // What a frame sends leaves together, as one bundle, at the next poll (at the latest the next Service).
        if (!link_->writing && !link_->flushPosted) {
            link_->flushPosted = true;
            asio::post(context_->io, [link = link_] {
                link->flushPosted = false;
                if (link->owner && !link->writing && !link->queue.empty()) link->owner->Flush(link);
            });
        }
    }

    void Dispatch();
    void Handle(Message& message);
    void Ended(DisconnectCause cause);

    void ClearRoom() {
        roomName_.clear();
        actors_.clear();
        instances_.clear();
        localActor_ = 0;
        masterActor_ = 0;
        nextViewNumber_ = 1;
    }
    void DestroyAllLocally() {
        std::vector<platform::InstantiateInfo> instances = std::move(instances_);
        instances_.clear();
        if (!sink_) return;
        for (const auto& instance : instances)
            for (int32_t v : instance.viewIds) sink_->OnDestroy(v);
    }
    void ForgetInstance(int32_t viewId) {
        std::erase_if(instances_, [viewId](const platform::InstantiateInfo& i) {
            return std::find(i.viewIds.begin(), i.viewIds.end(), viewId) != i.viewIds.end();
        });
    }
    ClientState RestState() const {
        return currentLobby_ ? ClientState::joinedLobby : ClientState::connectedToMaster;
    }

    ClientSettings settings_;
    std::shared_ptr<NetworkContext> context_;
    bool pollsContext_;
    platform::MultiplayerSink* sink_ = nullptr;
    std::shared_ptr<Link> link_;
    std::deque<Incoming> inbox_;
    std::vector<std::span<const uint8_t>> parts_;
    bool held_ = false;
    bool helloSent_ = false;
    bool disconnectRequested_ = false;
    DisconnectCause kickedCause_ = DisconnectCause::none;

    ClientState state_ = ClientState::peerCreated;
    std::string gameVersion_;
    std::string playerName_;
    int32_t playersOnMaster_ = 0;
    const platform::LobbyDescriptor* pendingLobby_ = nullptr;
    const platform::LobbyDescriptor* currentLobby_ = nullptr;

    std::string roomName_;
    std::vector<int32_t> actors_;
    int32_t localActor_ = 0;
    int32_t masterActor_ = 0;
    int32_t nextViewNumber_ = 1;
    std::vector<platform::InstantiateInfo> instances_;
    TrafficCounters traffic_;
};

void NetworkClient::StartConnect() {
    DropLink();
    link_ = std::make_shared<Link>(context_->io);
    link_->owner = this;
    helloSent_ = false;
    auto link = link_;
    beast::get_lowest_layer(link->ws).expires_after(Seconds(settings_.connectTimeoutSeconds));
    beast::error_code ec;
    auto address = asio::ip::make_address(settings_.host, ec);
    if (!ec) {
        beast::get_lowest_layer(link->ws).async_connect(tcp::endpoint(address, settings_.port),
                                                        [link](beast::error_code e) {
                                                            if (link->owner) link->owner->OnConnected(link, e);
                                                        });
        return;
    }
    // A host name: Asio resolves it off the main thread and completes here through poll().
    link->resolver.async_resolve(
        settings_.host, std::to_string(settings_.port),
        [link](beast::error_code e, tcp::resolver::results_type results) {
            if (!link->owner) return;
            if (e) {
                link->owner->LinkFailed(link, DisconnectCause::connectionLost, "cannot resolve: " + e.message());
                return;
            }
            beast::get_lowest_layer(link->ws).async_connect(
                results, [link](beast::error_code e2, const tcp::endpoint&) {
                    if (link->owner) link->owner->OnConnected(link, e2);
                });
        });
}

void NetworkClient::OnConnected(const std::shared_ptr<Link>& link, beast::error_code ec) {
    if (ec) {
        LinkFailed(link, DisconnectCause::connectionLost, "cannot connect to " + settings_.host + ":" +
                                                              std::to_string(settings_.port) + ": " + ec.message());
        return;
    }
    beast::error_code ignored;
    beast::get_lowest_layer(link->ws).socket().set_option(tcp::no_delay(true), ignored);
    link->ws.async_handshake(settings_.host, "/", [link](beast::error_code e) {
        if (link->owner) link->owner->OnHandshake(link, e);
    });
}

void NetworkClient::OnHandshake(const std::shared_ptr<Link>& link, beast::error_code ec) {
    if (ec) {
        LinkFailed(link, DisconnectCause::connectionLost, "WebSocket handshake failed: " + ec.message());
        return;
    }
    beast::get_lowest_layer(link->ws).expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = Seconds(settings_.connectTimeoutSeconds);
    // A server silent for this long (pings unanswered) is taken as gone.
    timeout.idle_timeout = std::chrono::seconds(10);
    timeout.keep_alive_pings = true;
    link->ws.set_option(timeout);
    link->ws.read_message_max(kMaxMessageBytes);
    link->ws.binary(true);
    link->open = true;
    helloSent_ = true;
    Send(Hello{kProtocolVersion, gameVersion_.substr(0, kMaxNameBytes), playerName_});
    if (disconnectRequested_) {
        link->closing = true;
        StartWrite(link);
    }
    StartRead(link);
}

void NetworkClient::StartRead(const std::shared_ptr<Link>& link) {
    link->ws.async_read(link->buffer, [link](beast::error_code e, size_t) {
        if (link->owner) link->owner->OnRead(link, e);
    });
}

void NetworkClient::OnRead(const std::shared_ptr<Link>& link, beast::error_code ec) {
    if (ec) {
        DisconnectCause cause = disconnectRequested_ ? DisconnectCause::clientRequest
                                : kickedCause_ != DisconnectCause::none ? kickedCause_
                                : ec == beast::error::timeout ? DisconnectCause::serverTimeout
                                                              : DisconnectCause::connectionLost;
        LinkFailed(link, cause, "connection closed: " + ec.message());
        return;
    }
    auto data = link->buffer.cdata();
    std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data.data()), data.size());
    ++traffic_.framesReceived;
    traffic_.payloadBytesReceived += int64_t(bytes.size());
    traffic_.headerBytesReceived += FrameHeaderBytes(bytes.size(), false);
    if (!IsBundle(bytes)) {
        Receive(bytes);
    } else if (std::string error; !SplitBundle(bytes, parts_, error)) {
        LogError("net: dropped a malformed bundle from the server: " + error);
    } else {
        for (std::span<const uint8_t> part : parts_) Receive(part);
    }
    link->buffer.consume(link->buffer.size());
    StartRead(link);
}

void NetworkClient::Receive(std::span<const uint8_t> bytes) {
    ++traffic_.messagesReceived;
    DecodeResult decoded = Decode(bytes);
    if (!decoded.message) {
        LogError("net: dropped a malformed message from the server: " + decoded.error);
        return;
    }
    if (auto* kicked = std::get_if<Kicked>(&*decoded.message)) {
        LogError("net: the server closed the connection: " + kicked->reason);
        kickedCause_ = kicked->reason == "protocol version mismatch" ? DisconnectCause::versionMismatch
                                                                      : DisconnectCause::kicked;
    }
    inbox_.push_back({std::move(decoded.message), DisconnectCause::none});
}

// Sends the first queued message, or one bundle of all that fit when a frame queued several.
void NetworkClient::StartWrite(const std::shared_ptr<Link>& link) {
    link->writing = true;
    BundleWriter bundle;
    size_t count = 0;
    while (count < link->queue.size() && bundle.Fits(link->queue[count].size())) {
        bundle.Add(link->queue[count]);
        ++count;
    }
    link->inFlight = std::max<size_t>(count, 1);
    auto done = [link](beast::error_code e, size_t) {
        if (link->owner) link->owner->OnWrite(link, e);
    };
    traffic_.messagesSent += int64_t(link->inFlight);
    ++traffic_.framesSent;
    if (link->inFlight == 1) {
        CountSentPayload(link->queue.front().size());
        link->ws.async_write(asio::buffer(link->queue.front()), done);
        return;
    }
    link->outgoing = bundle.Take();
    CountSentPayload(link->outgoing.size());
    link->ws.async_write(asio::buffer(link->outgoing), done);
}

void NetworkClient::OnWrite(const std::shared_ptr<Link>& link, beast::error_code ec) {
    link->writing = false;
    for (size_t i = 0; i < link->inFlight; ++i) link->queue.pop_front();
    if (ec) {
        LinkFailed(link, disconnectRequested_ ? DisconnectCause::clientRequest : DisconnectCause::connectionLost,
                   "send failed: " + ec.message());
        return;
    }
    if (!link->queue.empty()) StartWrite(link);
    else if (link->closing) StartClose(link);
}

void NetworkClient::StartClose(const std::shared_ptr<Link>& link) {
    link->ws.async_close(websocket::close_code::normal, [link](beast::error_code) {
        // The pending read now completes with "closed", which ends the link.
        if (link->owner == nullptr) return;
    });
}

void NetworkClient::LinkFailed(const std::shared_ptr<Link>& link, DisconnectCause cause, const std::string& why) {
    if (link != link_) return;
    // Whatever error the abandoned socket reports, the player asked for this.
    if (disconnectRequested_) cause = DisconnectCause::clientRequest;
    if (cause != DisconnectCause::clientRequest) LogError("net: " + why);
    link->owner = nullptr;
    beast::error_code ignored;
    beast::get_lowest_layer(link->ws).socket().close(ignored);
    link_.reset();
    inbox_.push_back({std::nullopt, cause});
}

void NetworkClient::DropLink() {
    if (!link_) return;
    link_->owner = nullptr;
    beast::error_code ignored;
    link_->resolver.cancel();
    beast::get_lowest_layer(link_->ws).socket().close(ignored);
    link_.reset();
}

void NetworkClient::Dispatch() {
    while (!held_ && !inbox_.empty()) {
        Incoming in = std::move(inbox_.front());
        inbox_.pop_front();
        if (in.message) Handle(*in.message);
        else Ended(in.ended);
    }
}

void NetworkClient::Ended(DisconnectCause cause) {
    bool wasInRoom = InRoom();
    if (wasInRoom) DestroyAllLocally();
    ClearRoom();
    currentLobby_ = nullptr;
    pendingLobby_ = nullptr;
    helloSent_ = false;
    state_ = ClientState::disconnected;
    if (sink_) sink_->OnDisconnected(cause);
}

void NetworkClient::Handle(Message& message) {
    // Room traffic still queued from a room this client has left belongs to no scene now.
    bool roomTraffic = std::holds_alternative<RpcDelivered>(message) ||
                       std::holds_alternative<InstantiateDelivered>(message) ||
                       std::holds_alternative<DestroyDelivered>(message) ||
                       std::holds_alternative<SyncDelivered>(message) ||
                       std::holds_alternative<PlayerEntered>(message) || std::holds_alternative<PlayerLeft>(message);
    if (roomTraffic && !InRoom()) return;

    if (auto* m = std::get_if<Welcome>(&message)) {
        playersOnMaster_ = m->playersOnMaster;
        state_ = ClientState::connectedToMaster;
        if (sink_) sink_->OnConnectedToMaster();
    } else if (auto* m = std::get_if<PlayersOnMaster>(&message)) {
        playersOnMaster_ = m->count;
    } else if (std::holds_alternative<LobbyJoined>(message)) {
        currentLobby_ = pendingLobby_;
        if (state_ == ClientState::joiningLobby) state_ = ClientState::joinedLobby;
        if (sink_) sink_->OnJoinedLobby();
    } else if (auto* m = std::get_if<RoomJoined>(&message)) {
        ClearRoom();
        roomName_ = m->name;
        localActor_ = m->localActor;
        masterActor_ = m->masterActor;
        actors_ = m->actors;
        state_ = ClientState::joined;
        if (sink_) sink_->OnJoinedRoom();
    } else if (auto* m = std::get_if<JoinRandomFailed>(&message)) {
        state_ = RestState();
        if (sink_) sink_->OnJoinRandomFailed(m->code, m->message);
    } else if (auto* m = std::get_if<CreateRoomFailed>(&message)) {
        state_ = RestState();
        if (sink_) sink_->OnCreateRoomFailed(m->code, m->message);
    } else if (std::holds_alternative<RoomLeft>(message)) {
        if (state_ == ClientState::leaving) state_ = RestState();
        if (sink_) sink_->OnLeftRoom();
    } else if (auto* m = std::get_if<PlayerEntered>(&message)) {
        actors_.push_back(m->actor);
        if (sink_) sink_->OnPlayerEnteredRoom(m->actor);
    } else if (auto* m = std::get_if<PlayerLeft>(&message)) {
        std::erase(actors_, m->actor);
        masterActor_ = m->masterActor;
        if (sink_) sink_->OnPlayerLeftRoom(m->actor);
    } else if (auto* m = std::get_if<RpcDelivered>(&message)) {
        if (sink_) sink_->OnRpc(platform::RpcCall{m->viewId, std::move(m->method), std::move(m->args), m->senderActor});
    } else if (auto* m = std::get_if<InstantiateDelivered>(&message)) {
        instances_.push_back(m->info);
        if (sink_) sink_->OnInstantiate(m->info);
    } else if (auto* m = std::get_if<DestroyDelivered>(&message)) {
        ForgetInstance(m->viewId);
        if (sink_) sink_->OnDestroy(m->viewId);
    } else if (auto* m = std::get_if<SyncDelivered>(&message)) {
        if (sink_) sink_->OnSync(m->viewId, m->state);
    } else if (auto* m = std::get_if<StatsReport>(&message)) {
        Log("net: server stats: " + m->text);
    } else if (std::holds_alternative<Kicked>(message)) {
        // Already logged on arrival; the disconnection follows.
    } else {
        LogError("net: dropped a client-to-server message sent by the server");
    }
}

}  // namespace

std::unique_ptr<platform::MultiplayerClient> CreateNetworkClient(const ClientSettings& settings) {
    return std::make_unique<NetworkClient>(settings);
}

std::optional<TrafficCounters> TrafficOf(const platform::MultiplayerClient& client) {
    if (const auto* network = dynamic_cast<const NetworkClient*>(&client)) return network->Traffic();
    return std::nullopt;
}

}  // namespace pool::net
