// The only translation unit of the server that includes Beast: it compiles slowly.
#include <utility>

#include "server/WebSocketServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cerrno>
#include <chrono>
#include <deque>
#include <unordered_map>

#include "common/Log.h"
#include "net/Bundle.h"
#include "net/Limits.h"
#include "server/Metrics.h"
#include "server/MetricsHttp.h"
#include "server/RedisDirectory.h"

namespace pool::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
using tcp = asio::ip::tcp;

std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

class Session;

class WebSocketServer::Impl : public Outbox {
public:
    explicit Impl(ServerSettings settings)
        : settings_(std::move(settings)),
          core_(*this, settings_.limits),
          acceptor_(ioc_),
          signals_(ioc_),
          tickTimer_(ioc_),
          acceptTimer_(ioc_),
          start_(std::chrono::steady_clock::now()) {}

    bool Start();
    uint16_t Port() const { return port_; }
    uint16_t MetricsPort() const { return metrics_ ? metrics_->Port() : 0; }
    void HandleSignals();
    void Run() { ioc_.run(); }
    void Stop() {
        asio::post(ioc_, [this] { Shutdown(); });
    }
    void LogStatsSoon() {
        asio::post(ioc_, [this] { Log("server: stats: " + core_.Stats().Format()); });
    }

    double Now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    ServerCore& Core() { return core_; }
    const ServerSettings& Settings() const { return settings_; }
    asio::io_context& Io() { return ioc_; }
    void SessionAccepted(const std::shared_ptr<Session>& session);
    void SessionEnded(ConnectionId id, const std::string& address, const std::string& reason);
    // When the message now being handled was read (seconds since start), or -1 outside a read.
    double readAt = -1.0;

    void Send(ConnectionId connection, const SharedBytes& bytes) override;
    void Close(ConnectionId connection, std::string_view reason) override;

private:
    void Accept();
    // Out of file descriptors (or memory), accepting again at once would spin: wait, longer each time.
    void AcceptLater(const beast::error_code& ec);
    void Tick();
    void Shutdown();

    ServerSettings settings_;
    ServerCore core_;
    asio::io_context ioc_{1};
    tcp::acceptor acceptor_;
    asio::signal_set signals_;
    asio::steady_timer tickTimer_;
    asio::steady_timer acceptTimer_;
    double acceptBackoff_ = 0.0;     // seconds; 0 while accepting works
    double lastAcceptLog_ = -1e9;    // when an accept failure was last logged
    uint64_t acceptFailures_ = 0;    // since that line
    std::chrono::steady_clock::time_point start_;
    double lastStatsLog_ = 0.0;
    double lastBusy_ = 0.0;  // when a connection was last seen open, seconds since start
    uint16_t port_ = 0;
    bool stopping_ = false;
    ConnectionId nextId_ = 1;
    std::unordered_map<ConnectionId, std::shared_ptr<Session>> sessions_;
    std::unordered_map<std::string, int> connectionsPerAddress_;
    std::unique_ptr<MetricsHttp> metrics_;
    std::unique_ptr<RedisDirectory> directory_;
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, WebSocketServer::Impl& server, ConnectionId id, std::string address)
        : ws_(std::move(socket)), server_(server), id_(id), address_(std::move(address)) {}

    ConnectionId Id() const { return id_; }
    const std::string& Address() const { return address_; }

    void Start() {
        // The handshake limit covers the whole upgrade; the idle limit and its pings apply after it.
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = Seconds(server_.Settings().handshakeTimeoutSeconds);
        timeout.idle_timeout = Seconds(server_.Settings().idleTimeoutSeconds);
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(net::kMaxMessageBytes);
        // The upgrade request is read first, so that a browser's offer of the
        // "binary" subprotocol (which it makes for binary frames) is answered;
        // the handshake limit covers this read too.
        handshakeTimer_.expires_after(Seconds(server_.Settings().handshakeTimeoutSeconds));
        handshakeTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || self->accepted_) return;
            self->handshakeExpired_ = true;
            self->Abort();
        });
        http::async_read(ws_.next_layer(), buffer_, request_,
                         beast::bind_front_handler(&Session::OnRequest, shared_from_this()));
    }

    void Enqueue(const SharedBytes& bytes) {
        if (!accepted_ || closeRequested_ || ended_) return;
        queuedBytes_ += bytes->size();
        queue_.push_back(bytes);
        readAt_.push_back(server_.readAt);
        if (queuedBytes_ > server_.Settings().maxQueuedBytesPerConnection) {
            // Rejecting re-enters the room logic, which may be sending right now: do it next turn.
            closeRequested_ = true;
            asio::post(server_.Io(), [self = shared_from_this()] {
                self->server_.Core().Reject(self->id_, "send queue full");
                self->Abort();
            });
            return;
        }
        // Everything the current handler queues goes out together, as one bundle.
        if (!writing_ && !flushPosted_) {
            flushPosted_ = true;
            asio::post(server_.Io(), [self = shared_from_this()] {
                self->flushPosted_ = false;
                if (!self->writing_ && !self->queue_.empty() && !self->ended_) self->DoWrite();
            });
        }
    }

    void RequestClose(std::string_view reason) {
        if (ended_) return;
        closeRequested_ = true;
        closeReason_ = std::string(reason.substr(0, 120));
        if (!writing_ && queue_.empty()) DoClose();
        else if (!writing_ && !flushPosted_) DoWrite();
    }

    void Abort() {
        if (ended_) return;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).close(ignored);
    }

private:
    static bool OffersBinary(std::string_view offered) {
        while (!offered.empty()) {
            size_t comma = offered.find(',');
            std::string_view one = offered.substr(0, comma);
            while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
            while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
            if (one == "binary") return true;
            offered = comma == std::string_view::npos ? std::string_view() : offered.substr(comma + 1);
        }
        return false;
    }

    void OnRequest(beast::error_code ec, size_t) {
        if (ec) {
            OnAccept(ec);
            return;
        }
        auto offered = request_[http::field::sec_websocket_protocol];
        if (OffersBinary(std::string_view(offered.data(), offered.size())))
            ws_.set_option(websocket::stream_base::decorator(
                [](websocket::response_type& response) { response.set(http::field::sec_websocket_protocol, "binary"); }));
        ws_.async_accept(request_, beast::bind_front_handler(&Session::OnAccept, shared_from_this()));
    }

    void OnAccept(beast::error_code ec) {
        handshakeTimer_.cancel();
        if (ec) {
            std::string reason =
                ec == beast::error::timeout || handshakeExpired_ ? "handshake time-out" : "handshake failed";
            server_.Core().CountRefused(reason, address_ + " (" + ec.message() + ")");
            End(reason);
            return;
        }
        ws_.binary(true);
        accepted_ = true;
        server_.Core().OnConnected(id_, address_, server_.Now());
        DoRead();
    }

    void DoRead() { ws_.async_read(buffer_, beast::bind_front_handler(&Session::OnRead, shared_from_this())); }

    void OnRead(beast::error_code ec, size_t) {
        if (ec) {
            if (ec == websocket::error::closed) End("closed by the client");
            else if (ec == beast::error::timeout) End("peer silent (ping time-out)");
            else if (ec == websocket::error::message_too_big) {
                server_.Core().Reject(id_, "message too large");
                End("message too large");
            } else End("connection lost: " + ec.message());
            return;
        }
        if (!ws_.got_binary()) {
            server_.Core().Reject(id_, "text frame");
        } else {
            auto data = buffer_.cdata();
            std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data.data()), data.size());
            double now = server_.Now();
            server_.Core().CountBytes(bytes.size(), 0);
            server_.readAt = now;
            if (!net::IsBundle(bytes)) {
                server_.Core().OnMessage(id_, bytes, now);
            } else if (std::string error; !net::SplitBundle(bytes, parts_, error)) {
                server_.Core().Reject(id_, "malformed bundle: " + error);
            } else {
                for (std::span<const uint8_t> part : parts_)
                    if (!server_.Core().OnMessage(id_, part, now)) break;
            }
            server_.readAt = -1.0;
        }
        buffer_.consume(buffer_.size());
        if (!closeRequested_) DoRead();
        else CloseIfIdle();
    }

    void CloseIfIdle() {
        if (!writing_ && queue_.empty()) DoClose();
    }

    // Sends the first queued message, or a bundle of all that fit when several are waiting.
    void DoWrite() {
        writing_ = true;
        net::BundleWriter bundle;
        size_t count = 0;
        while (count < queue_.size() && bundle.Fits(queue_[count]->size())) {
            bundle.Add(*queue_[count]);
            ++count;
        }
        inFlight_ = std::max<size_t>(count, 1);
        if (inFlight_ == 1) {
            inFlightBytes_ = queue_.front()->size();
            ws_.async_write(asio::buffer(*queue_.front()), beast::bind_front_handler(&Session::OnWrite, shared_from_this()));
            return;
        }
        outgoing_ = bundle.Take();
        inFlightBytes_ = outgoing_.size();
        ws_.async_write(asio::buffer(outgoing_), beast::bind_front_handler(&Session::OnWrite, shared_from_this()));
    }

    void OnWrite(beast::error_code ec, size_t) {
        writing_ = false;
        double now = server_.Now();
        if (!ec) server_.Core().CountBytes(0, inFlightBytes_);
        for (size_t i = 0; i < inFlight_; ++i) {
            queuedBytes_ -= queue_.front()->size();
            queue_.pop_front();
            if (!ec && readAt_.front() >= 0) server_.Core().ObserveRelayLatency(now - readAt_.front());
            readAt_.pop_front();
        }
        if (ec) {
            Abort();
            return;
        }
        if (!queue_.empty()) DoWrite();
        else if (closeRequested_) DoClose();
    }

    void DoClose() {
        if (closeStarted_ || ended_) return;
        closeStarted_ = true;
        ws_.async_close(websocket::close_reason(websocket::close_code::policy_error, closeReason_),
                        [self = shared_from_this()](beast::error_code) { self->Abort(); });
    }

    void End(const std::string& reason) {
        if (ended_) return;
        ended_ = true;
        Abort();
        server_.SessionEnded(id_, address_, reason);
    }

    websocket::stream<tcp::socket> ws_;
    beast::flat_buffer buffer_;
    http::request<http::empty_body> request_;
    asio::steady_timer handshakeTimer_{ws_.get_executor()};
    bool handshakeExpired_ = false;
    WebSocketServer::Impl& server_;
    ConnectionId id_;
    std::string address_;
    std::deque<SharedBytes> queue_;
    std::deque<double> readAt_;  // per queued message: when the read that caused it happened, or -1
    size_t queuedBytes_ = 0;
    size_t inFlight_ = 0;
    size_t inFlightBytes_ = 0;
    std::vector<uint8_t> outgoing_;
    std::vector<std::span<const uint8_t>> parts_;
    bool accepted_ = false;
    bool writing_ = false;
    bool flushPosted_ = false;
    bool closeRequested_ = false;
    bool closeStarted_ = false;
    bool ended_ = false;
    std::string closeReason_;
};

bool WebSocketServer::Impl::Start() {
    beast::error_code ec;
    auto address = asio::ip::make_address(settings_.bindAddress, ec);
    if (ec) {
        LogError("server: bad bind address \"" + settings_.bindAddress + "\": " + ec.message());
        return false;
    }
    tcp::endpoint endpoint(address, settings_.port);
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        LogError("server: cannot listen on " + settings_.bindAddress + ":" + std::to_string(settings_.port) + ": " +
                 ec.message());
        return false;
    }
    port_ = acceptor_.local_endpoint().port();
    Log("server: listening on " + settings_.bindAddress + ":" + std::to_string(port_) + ", instance " +
        core_.InstanceId());
    if (!settings_.directoryUrl.empty()) {
        auto redis = ParseRedisUrl(settings_.directoryUrl);
        if (!redis) {
            LogError("server: --directory must be redis://HOST:PORT, not \"" + settings_.directoryUrl + "\"");
            return false;
        }
        DirectorySettings directory;
        directory.host = redis->first;
        directory.port = redis->second;
        directory.nodeId = settings_.nodeId;
        directory.publicAddress = settings_.publicAddress;
        directory_ = std::make_unique<RedisDirectory>(directory, [this](std::function<void()> fn) {
            asio::post(ioc_, std::move(fn));
        });
        std::string error;
        if (!directory_->Start(error)) {
            LogError("server: room directory: " + error);
            return false;
        }
        core_.SetDirectory(directory_.get());
        Log("server: node \"" + settings_.nodeId + "\" shares rooms through " + settings_.directoryUrl + " as " +
            settings_.publicAddress);
    }
    if (settings_.metricsPort >= 0) {
        metrics_ = std::make_unique<MetricsHttp>(ioc_, [this] {
            ServerStats stats = core_.Stats();
            if (directory_) {
                stats.directoryOperations = directory_->Operations();
                stats.directoryErrors = directory_->Errors();
            }
            return FormatMetrics(stats, core_.PlayersPerLobby());
        });
        if (!metrics_->Start(settings_.bindAddress, static_cast<uint16_t>(settings_.metricsPort))) return false;
    }
    Accept();
    Tick();
    return true;
}

void WebSocketServer::Impl::HandleSignals() {
    signals_.add(SIGINT);
    signals_.add(SIGTERM);
    signals_.add(SIGUSR1);
    signals_.async_wait([this](beast::error_code ec, int signal) {
        if (ec) return;
        if (signal == SIGUSR1) {
            Log("server: stats: " + core_.Stats().Format());
            HandleSignals();
            return;
        }
        Log("server: signal " + std::to_string(signal) + ", shutting down");
        Shutdown();
    });
}

void WebSocketServer::Impl::Accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (stopping_) return;
        if (ec == asio::error::no_descriptors || ec.value() == ENFILE || ec == asio::error::no_buffer_space ||
            ec == asio::error::no_memory) {
            AcceptLater(ec);
            return;
        }
        acceptBackoff_ = 0.0;
        if (!ec) {
            beast::error_code ignored;
            std::string address = socket.remote_endpoint(ignored).address().to_string();
            socket.set_option(tcp::no_delay(true), ignored);
            int& count = connectionsPerAddress_[address];
            if (count >= settings_.maxConnectionsPerAddress) {
                core_.CountRefused("too many connections from one address", address);
                socket.close(ignored);
            } else {
                ++count;
                auto session = std::make_shared<Session>(std::move(socket), *this, nextId_++, address);
                sessions_.emplace(session->Id(), session);
                session->Start();
            }
        } else {
            LogError("server: accept failed: " + ec.message());
        }
        Accept();
    });
}

void WebSocketServer::Impl::AcceptLater(const beast::error_code& ec) {
    acceptBackoff_ = acceptBackoff_ <= 0.0 ? 0.1 : std::min(1.0, acceptBackoff_ * 2.0);
    ++acceptFailures_;
    double now = Now();
    if (now - lastAcceptLog_ >= 1.0) {
        LogError("server: accept failed: " + ec.message() + " (" + std::to_string(acceptFailures_) +
                 " times since the last line); accepting again in " +
                 std::to_string(int(acceptBackoff_ * 1000.0 + 0.5)) + " ms");
        ++core_.MutableStats().rejectsByReason["accept failed: " + ec.message()];
        lastAcceptLog_ = now;
        acceptFailures_ = 0;
    }
    acceptTimer_.expires_after(Seconds(acceptBackoff_));
    acceptTimer_.async_wait([this](beast::error_code e) {
        if (!e && !stopping_) Accept();
    });
}

void WebSocketServer::Impl::SessionEnded(ConnectionId id, const std::string& address, const std::string& reason) {
    core_.OnDisconnected(id, reason, Now());
    lastBusy_ = Now();
    if (sessions_.erase(id) != 0) {
        auto found = connectionsPerAddress_.find(address);
        if (found != connectionsPerAddress_.end() && --found->second <= 0) connectionsPerAddress_.erase(found);
    }
}

void WebSocketServer::Impl::Send(ConnectionId connection, const SharedBytes& bytes) {
    auto found = sessions_.find(connection);
    if (found != sessions_.end()) found->second->Enqueue(bytes);
}

void WebSocketServer::Impl::Close(ConnectionId connection, std::string_view reason) {
    auto found = sessions_.find(connection);
    if (found != sessions_.end()) found->second->RequestClose(reason);
}

void WebSocketServer::Impl::Tick() {
    tickTimer_.expires_after(std::chrono::seconds(1));
    tickTimer_.async_wait([this](beast::error_code ec) {
        if (ec || stopping_) return;
        double now = Now();
        core_.Tick(now);
        if (now - lastStatsLog_ >= settings_.statsLogIntervalSeconds) {
            lastStatsLog_ = now;
            Log("server: stats: " + core_.Stats().Format());
        }
        if (!sessions_.empty()) lastBusy_ = now;
        if (settings_.exitWhenIdleSeconds > 0 && now - lastBusy_ >= settings_.exitWhenIdleSeconds) {
            Log("server: no connection for " + std::to_string(static_cast<int>(now - lastBusy_)) + " s, shutting down");
            Shutdown();
            return;
        }
        Tick();
    });
}

void WebSocketServer::Impl::Shutdown() {
    if (stopping_) return;
    stopping_ = true;
    beast::error_code ignored;
    acceptor_.close(ignored);
    signals_.cancel(ignored);
    tickTimer_.cancel();
    if (metrics_) metrics_->Stop();
    acceptTimer_.cancel();
    if (directory_) {
        core_.SetDirectory(nullptr);
        directory_->Stop();
    }
    // Copy first: ending a session erases it from the map.
    std::vector<std::shared_ptr<Session>> open;
    for (auto& [id, s] : sessions_) open.push_back(s);
    for (auto& s : open) s->Abort();
    Log("server: stopped; " + core_.Stats().Format());
}

WebSocketServer::WebSocketServer(ServerSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}
WebSocketServer::~WebSocketServer() = default;
bool WebSocketServer::Start() { return impl_->Start(); }
uint16_t WebSocketServer::Port() const { return impl_->Port(); }
uint16_t WebSocketServer::MetricsPort() const { return impl_->MetricsPort(); }
void WebSocketServer::HandleSignals() { impl_->HandleSignals(); }
void WebSocketServer::Run() { impl_->Run(); }
void WebSocketServer::Stop() { impl_->Stop(); }
void WebSocketServer::LogStatsSoon() { impl_->LogStatsSoon(); }

}  // namespace pool::server
