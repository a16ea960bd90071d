// The native transport: a Boost.Beast WebSocket on an Asio event loop. The only
// translation unit of the client that includes Beast: it compiles slowly.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>

#include "backends/net/NetworkClient.h"
#include "backends/net/Transport.h"
#include "net/Limits.h"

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

std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// One connection attempt and its socket. Handlers hold it alive and report
// only while their transport still owns it, so a stale socket never touches a newer connection.
struct Link : std::enable_shared_from_this<Link> {
    explicit Link(asio::io_context& io) : ws(io), resolver(io) {}
    websocket::stream<beast::tcp_stream> ws;
    tcp::resolver resolver;
    beast::flat_buffer buffer;
    std::deque<std::vector<uint8_t>> queue;
    bool writing = false;
    bool open = false;
    bool closing = false;
    bool owned = true;
};

class BeastTransport final : public Transport {
public:
    explicit BeastTransport(std::shared_ptr<NetworkContext> context)
        : context_(context ? std::move(context) : CreateNetworkContext()), pollsContext_(!context) {}
    ~BeastTransport() override { Abandon(); }

    void Open(const TransportOptions& options) override {
        Abandon();
        options_ = options;
        link_ = std::make_shared<Link>(context_->io);
        auto link = link_;
        beast::get_lowest_layer(link->ws).expires_after(Seconds(options.connectTimeoutSeconds));
        beast::error_code ec;
        auto address = asio::ip::make_address(options.host, ec);
        if (!ec) {
            beast::get_lowest_layer(link->ws).async_connect(tcp::endpoint(address, options.port),
                                                            [this, link](beast::error_code e) { OnConnected(link, e); });
            return;
        }
        // A host name: Asio resolves it off the main thread and completes here through poll().
        link->resolver.async_resolve(
            options.host, std::to_string(options.port),
            [this, link](beast::error_code e, tcp::resolver::results_type results) {
                if (!link->owned) return;
                if (e) {
                    Ended(link, e == asio::error::operation_aborted ? TransportEnd::requested : TransportEnd::failed,
                          "cannot resolve " + options_.host + ": " + e.message());
                    return;
                }
                beast::get_lowest_layer(link->ws).async_connect(
                    results, [this, link](beast::error_code e2, const tcp::endpoint&) { OnConnected(link, e2); });
            });
    }

    void Send(std::vector<uint8_t> message) override {
        if (!link_ || !link_->open || link_->closing) return;
        link_->queue.push_back(std::move(message));
        if (!link_->writing) StartWrite(link_);
    }

    bool Idle() const override { return !link_ || (!link_->writing && link_->queue.empty()); }

    void Close() override {
        if (!link_ || link_->closing) return;
        link_->closing = true;
        if (!link_->open) {
            // Still connecting: abandon the attempt; its handler reports the end.
            beast::error_code ignored;
            link_->resolver.cancel();
            beast::get_lowest_layer(link_->ws).socket().close(ignored);
            return;
        }
        if (!link_->writing) StartClose(link_);
    }

    void Abandon() override {
        if (!link_) return;
        link_->owned = false;
        beast::error_code ignored;
        link_->resolver.cancel();
        beast::get_lowest_layer(link_->ws).socket().close(ignored);
        link_.reset();
    }

    void Poll(std::vector<TransportEvent>& events) override {
        if (pollsContext_) context_->Poll();
        for (TransportEvent& e : events_) events.push_back(std::move(e));
        events_.clear();
    }

private:
    void OnConnected(const std::shared_ptr<Link>& link, beast::error_code ec) {
        if (!link->owned) return;
        if (ec) {
            TransportEnd end = link->closing                ? TransportEnd::requested
                               : ec == beast::error::timeout ? TransportEnd::timeout
                                                             : TransportEnd::failed;
            Ended(link, end,
                  "cannot connect to " + options_.host + ":" + std::to_string(options_.port) + ": " + ec.message());
            return;
        }
        beast::error_code ignored;
        beast::get_lowest_layer(link->ws).socket().set_option(tcp::no_delay(true), ignored);
        link->ws.async_handshake(options_.host, "/", [this, link](beast::error_code e) { OnHandshake(link, e); });
    }

    void OnHandshake(const std::shared_ptr<Link>& link, beast::error_code ec) {
        if (!link->owned) return;
        if (ec) {
            Ended(link, link->closing ? TransportEnd::requested : TransportEnd::failed,
                  "WebSocket handshake failed: " + ec.message());
            return;
        }
        beast::get_lowest_layer(link->ws).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = Seconds(options_.connectTimeoutSeconds);
        // Beast pings a server silent for half of this and gives up after all of it.
        timeout.idle_timeout = Seconds(options_.idleTimeoutSeconds);
        timeout.keep_alive_pings = true;
        link->ws.set_option(timeout);
        link->ws.read_message_max(kMaxMessageBytes);
        link->ws.binary(true);
        link->open = true;
        events_.push_back({TransportEvent::Kind::opened, {}, TransportEnd::failed, {}});
        if (link->closing) StartClose(link);
        StartRead(link);
    }

    void StartRead(const std::shared_ptr<Link>& link) {
        link->ws.async_read(link->buffer, [this, link](beast::error_code e, size_t) { OnRead(link, e); });
    }

    void OnRead(const std::shared_ptr<Link>& link, beast::error_code ec) {
        if (!link->owned) return;
        if (ec) {
            TransportEnd end = link->closing                  ? TransportEnd::requested
                               : ec == beast::error::timeout   ? TransportEnd::timeout
                               : ec == websocket::error::closed ? TransportEnd::closed
                                                               : TransportEnd::failed;
            Ended(link, end, "connection closed: " + ec.message());
            return;
        }
        auto data = link->buffer.cdata();
        const auto* begin = static_cast<const uint8_t*>(data.data());
        events_.push_back({TransportEvent::Kind::message, std::vector<uint8_t>(begin, begin + data.size()),
                           TransportEnd::failed, {}});
        link->buffer.consume(link->buffer.size());
        StartRead(link);
    }

    void StartWrite(const std::shared_ptr<Link>& link) {
        link->writing = true;
        link->ws.async_write(asio::buffer(link->queue.front()), [this, link](beast::error_code e, size_t) {
            if (!link->owned) return;
            link->writing = false;
            link->queue.pop_front();
            if (e) {
                Ended(link, link->closing ? TransportEnd::requested : TransportEnd::failed,
                      "send failed: " + e.message());
                return;
            }
            if (!link->queue.empty()) StartWrite(link);
            else if (link->closing) StartClose(link);
        });
    }

    void StartClose(const std::shared_ptr<Link>& link) {
        // The pending read then completes with "closed", which ends the link.
        link->ws.async_close(websocket::close_code::normal, [](beast::error_code) {});
    }

    void Ended(const std::shared_ptr<Link>& link, TransportEnd end, std::string detail) {
        if (link != link_) return;
        link->owned = false;
        beast::error_code ignored;
        beast::get_lowest_layer(link->ws).socket().close(ignored);
        link_.reset();
        events_.push_back({TransportEvent::Kind::closed, {}, end, std::move(detail)});
    }

    std::shared_ptr<NetworkContext> context_;
    bool pollsContext_;
    TransportOptions options_;
    std::shared_ptr<Link> link_;
    std::vector<TransportEvent> events_;
};

}  // namespace

std::unique_ptr<Transport> CreateTransport(std::shared_ptr<NetworkContext> context) {
    return std::make_unique<BeastTransport>(std::move(context));
}

}  // namespace pool::net
