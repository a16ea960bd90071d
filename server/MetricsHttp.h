#pragma once
// The metrics endpoint: a small HTTP/1.1 listener on the server's event loop
// that answers GET /metrics with the page a function makes (Prometheus' text
// format) and closes. Anything else gets 404 or 405; a request over 8 KiB or
// not finished within 5 seconds is dropped; at most 16 scrapes at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

namespace pool::server {

class MetricsHttp {
public:
    MetricsHttp(boost::asio::io_context& io, std::function<std::string()> page);
    ~MetricsHttp();
    MetricsHttp(const MetricsHttp&) = delete;
    MetricsHttp& operator=(const MetricsHttp&) = delete;

    // Binds and listens (port 0 picks a free one); false with a log line when it cannot.
    bool Start(const std::string& bindAddress, uint16_t port);
    uint16_t Port() const;
    void Stop();

private:
    class Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace pool::server
