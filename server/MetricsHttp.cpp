/*
 * Accepts TCP connections on the given event loop, sends one HTTP response on each and closes it.
 * MetricsHttp forwards to a shared Impl; pending handlers hold their own references to it, so it
 * can outlive the outer object. An accepted socket passes from Accept to Serve, which reads the
 * request head under a timer, then to Answer and Done. The scrape count and the stop flag have no
 * lock, so Stop and the handlers must not run at the same time on different threads.
 */
#include <utility>

#include "server/MetricsHttp.h"

#include <boost/asio.hpp>
#include <chrono>
#include <string_view>

#include "common/Log.h"

namespace pool::server {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr size_t kMaxRequestBytes = 8192;
constexpr auto kRequestTimeout = std::chrono::seconds(5);
constexpr int kMaxScrapes = 16;

std::string Response(std::string_view status, std::string_view type, const std::string& body) {
    std::string out = "HTTP/1.1 ";
    out += status;
    out += "\r\nContent-Type: ";
    out += type;
    out += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    out += body;
    return out;
}

}  // namespace

class MetricsHttp::Impl : public std::enable_shared_from_this<Impl> {
public:
    Impl(asio::io_context& io, std::function<std::string()> page) : io_(io), acceptor_(io), page_(std::move(page)) {}

    // Each step runs only while ec is clear, so the log shows the first failure. Accept calls
    // shared_from_this, so a shared_ptr must already own this object.
    bool Start(const std::string& bindAddress, uint16_t port) {
        boost::system::error_code ec;
        auto address = asio::ip::make_address(bindAddress, ec);
        tcp::endpoint endpoint(address, port);
        if (!ec) acceptor_.open(endpoint.protocol(), ec);
        if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor_.bind(endpoint, ec);
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            LogError("server: cannot serve metrics on " + bindAddress + ":" + std::to_string(port) + ": " + ec.message());
            return false;
        }
        port_ = acceptor_.local_endpoint().port();
        Log("server: metrics on http://" + bindAddress + ":" + std::to_string(port_) + "/metrics");
        Accept();
        return true;
    }

    uint16_t Port() const { return port_; }

    // Closing the acceptor ends the pending accept, whose handler sees stopped_ and does not start
    // another. Scrapes already begun run to their end.
    void Stop() {
        stopped_ = true;
        boost::system::error_code ignored;
        acceptor_.close(ignored);
    }

private:
    // One connection's state, kept alive by the handlers that capture it. The response is stored
    // here because async_write refers to its bytes until the write is over.
    struct Scrape {
        explicit Scrape(asio::io_context& io) : socket(io), timer(io), request(kMaxRequestBytes) {}
        tcp::socket socket;
        asio::steady_timer timer;
        asio::streambuf request;
        std::string response;
    };

    void Accept() {
        acceptor_.async_accept([self = shared_from_this()](boost::system::error_code ec, tcp::socket socket) {
            if (self->stopped_) return;
            if (!ec) {
                if (self->open_ >= kMaxScrapes) {
                    boost::system::error_code ignored;
                    socket.close(ignored);
                } else {
                    self->Serve(std::move(socket));
                }
            }
            self->Accept();
        });
    }

    void Serve(tcp::socket socket) {
        ++open_;
        auto scrape = std::make_shared<Scrape>(io_);
        scrape->socket = std::move(socket);
        scrape->timer.expires_after(kRequestTimeout);
        // The time covers reading and writing together. Expiry just closes the socket: the pending
        // read or write then fails and its handler calls Done, so open_ goes down once. A
        // cancelled timer arrives here as an error.
        scrape->timer.async_wait([scrape](boost::system::error_code ec) {
            if (ec) return;
            boost::system::error_code ignored;
            scrape->socket.close(ignored);
        });
        asio::async_read_until(scrape->socket, scrape->request, "\r\n\r\n",
                               [self = shared_from_this(), scrape](boost::system::error_code ec, size_t) {
                                   if (ec) return self->Done(*scrape);
                                   self->Answer(scrape);
                               });
    }

    void Answer(const std::shared_ptr<Scrape>& scrape) {
        std::string_view head(static_cast<const char*>(scrape->request.data().data()), scrape->request.size());
        std::string_view line = head.substr(0, head.find("\r\n"));
        if (line.rfind("GET ", 0) != 0) {
            scrape->response = Response("405 Method Not Allowed", "text/plain", "only GET\n");
        } else {
            // For "GET /metrics HTTP/1.1" the second space is at 12, so 8 characters from 4 give
            // "/metrics". Without a second space the length is huge and substr stops at the line's
            // end.
            std::string_view target = line.substr(4, line.find(' ', 4) - 4);
            if (target == "/metrics") scrape->response = Response("200 OK", "text/plain; version=0.0.4; charset=utf-8", page_());
            else scrape->response = Response("404 Not Found", "text/plain", "see /metrics\n");
        }
        asio::async_write(scrape->socket, asio::buffer(scrape->response),
                          [self = shared_from_this(), scrape](boost::system::error_code, size_t) {
                              boost::system::error_code ignored;
                              scrape->socket.shutdown(tcp::socket::shutdown_both, ignored);
                              self->Done(*scrape);
                          });
    }

    // Balances the increment in Serve, so it must run once per scrape. Cancelling the timer also
    // lets go of the reference its handler holds.
    void Done(Scrape& scrape) {
        boost::system::error_code ignored;
        scrape.timer.cancel();
        scrape.socket.close(ignored);
        --open_;
    }

    asio::io_context& io_;
    tcp::acceptor acceptor_;
    std::function<std::string()> page_;
    uint16_t port_ = 0;
    int open_ = 0;
    bool stopped_ = false;
};

MetricsHttp::MetricsHttp(asio::io_context& io, std::function<std::string()> page)
    : impl_(std::make_shared<Impl>(io, std::move(page))) {}
MetricsHttp::~MetricsHttp() { impl_->Stop(); }
bool MetricsHttp::Start(const std::string& bindAddress, uint16_t port) { return impl_->Start(bindAddress, port); }
uint16_t MetricsHttp::Port() const { return impl_->Port(); }
void MetricsHttp::Stop() { impl_->Stop(); }

}  // namespace pool::server
