#include <utility>

#include "server/EventLoop.h"

#include <unistd.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <cerrno>
#include <cstring>

#include "common/Log.h"
#include "net/Bundle.h"
#include "server/WebSocketServer.h"
#include "server/WebSocketUpgrade.h"

namespace pool::server {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Room for a whole read and a partial frame left from the one before.
constexpr size_t kReadBufferBytes = 128 * 1024;
constexpr size_t kMaxIov = 1024;      // IOV_MAX on Linux
constexpr double kCloseLinger = 1.0;  // seconds the peer has to close after our close frame

SharedBytes Bytes(std::span<const uint8_t> data) { return std::make_shared<const std::vector<uint8_t>>(data.begin(), data.end()); }

SharedBytes Bytes(std::string_view text) {
    return std::make_shared<const std::vector<uint8_t>>(text.begin(), text.end());
}

std::string Errno(int error) { return std::strerror(error); }

}  // namespace

EventLoop::EventLoop(int index, const ServerSettings& settings, AddressLimit& addresses,
                     std::atomic<int64_t>& openConnections, std::chrono::steady_clock::time_point start)
    : index_(index),
      settings_(settings),
      addresses_(addresses),
      openConnections_(openConnections),
      start_(start),
      work_(asio::make_work_guard(io_)),
      core_(*this, settings.limits),
      sweepTimer_(io_),
      buffer_(kReadBufferBytes),
      iov_(kMaxIov) {
    double shortest = settings_.handshakeTimeoutSeconds;
    if (settings_.idleTimeoutSeconds > 0) shortest = std::min(shortest, settings_.idleTimeoutSeconds);
    // One sweep a second, more often only when a limit is short (tests), so no limit is overrun by much.
    sweepInterval_ = std::clamp(shortest / 4.0, 0.05, 1.0);
}

EventLoop::~EventLoop() = default;

double EventLoop::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void EventLoop::Start() {
    lastCoreTick_ = Now();
    Sweep();
}

void EventLoop::Take(tcp::socket socket, std::string address) {
    boost::system::error_code ec;
    socket.non_blocking(true, ec);
    ConnectionId id = (ConnectionId(index_) << 48) | nextId_++;
    auto c = std::make_shared<WsConnection>(std::move(socket), id, std::move(address), Now());
    if (ec || stopping_) {
        addresses_.Give(c->address);
        return;
    }
    connections_.emplace(id, c);
    ++openConnections_;
    WaitReadable(c);
}

void EventLoop::WaitReadable(const ConnectionPtr& c) {
    c->socket.async_wait(tcp::socket::wait_read, [this, c](const boost::system::error_code& ec) {
        if (c->ended) return;
        if (ec) {
            if (ec != asio::error::operation_aborted) End(c, "connection lost: " + ec.message());
            return;
        }
        OnReadable(c);
    });
}

void EventLoop::OnReadable(const ConnectionPtr& c) {
    double now = Now();
    c->lastHeard = now;
    c->pinged = false;
    int fd = c->socket.native_handle();
    for (;;) {
        // A partial frame from the last read goes in front of the new bytes, so frames are read where they lie.
        size_t held = c->tail.size();
        size_t room = buffer_.size() - held;
        ssize_t n = ::read(fd, buffer_.data() + held, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            End(c, "connection lost: " + Errno(errno));
            return;
        }
        if (n == 0) {
            End(c, c->phase == WsConnection::Phase::closing ? "closed" : "connection lost: End of file");
            return;
        }
        if (held > 0) {
            std::memcpy(buffer_.data(), c->tail.data(), held);
            // Partial frames are rare: their memory is not kept per connection.
            if (c->tail.capacity() > 1024) std::vector<uint8_t>().swap(c->tail);
            else c->tail.clear();
        }
        size_t size = held + size_t(n);
        switch (c->phase) {
        case WsConnection::Phase::upgrading:
            ReadUpgrade(c, buffer_.data(), size, now);
            break;
        case WsConnection::Phase::open:
            HandleFrames(c, buffer_.data(), size, now);
            break;
        case WsConnection::Phase::closing:
            break;  // after our close frame, what the peer still sends is dropped
        case WsConnection::Phase::moving:
            return;
        }
        if (c->ended || c->phase == WsConnection::Phase::moving) return;
        // A short read means the socket is drained: no second read just to see EAGAIN.
        if (size_t(n) < room) break;
    }
    WaitReadable(c);
}

void EventLoop::ReadUpgrade(const ConnectionPtr& c, const uint8_t* data, size_t size, double now) {
    c->request.append(reinterpret_cast<const char*>(data), size);
    UpgradeAnswer answer = AnswerUpgrade(c->request);
    if (answer.state == UpgradeAnswer::State::incomplete) return;
    c->QueueRaw(Bytes(answer.response));
    if (answer.state == UpgradeAnswer::State::refused) {
        core_.CountRefused("handshake failed", c->address + " (" + answer.error + ")");
        End(c, "handshake failed", true);
        return;
    }
    std::string first = c->request.substr(answer.consumed);
    std::string().swap(c->request);
    c->phase = WsConnection::Phase::open;
    MarkDirty(c);
    c->slot = core_.OnConnected(c->id, c->address, now);
    if (!first.empty()) {
        // Frames sent right behind the request (the buffer's bytes are in c->request by now).
        std::memcpy(buffer_.data(), first.data(), first.size());
        HandleFrames(c, buffer_.data(), first.size(), now);
    }
}

void EventLoop::HandleFrames(const ConnectionPtr& c, uint8_t* data, size_t size, double now) {
    size_t used = 0;
    while (!c->ended) {
        if (c->phase == WsConnection::Phase::moving) {
            // The rest is the next loop's to read.
            c->tail.assign(data + used, data + size);
            return;
        }
        if (c->phase != WsConnection::Phase::open) return;
        WsEvent e = c->reader.Next(std::span<uint8_t>(data + used, size - used));
        used += e.consumed;
        switch (e.kind) {
        case WsEvent::Kind::needMore:
            if (used < size) c->tail.assign(data + used, data + size);
            return;
        case WsEvent::Kind::message:
            HandleMessage(c, e.payload, now);
            break;
        case WsEvent::Kind::ping:
            c->Queue(WsOpcode::pong, Bytes(e.payload), false, -1.0);
            MarkDirty(c);
            break;
        case WsEvent::Kind::pong:
            break;
        case WsEvent::Kind::close: {
            // Answer with the peer's own code (a normal close when it gave none or one not to be sent back).
            uint16_t code = e.closeCode >= 1000 && e.closeCode < 5000 && e.closeCode != 1005 && e.closeCode != 1006
                                ? e.closeCode
                                : kCloseNormal;
            QueueClose(c, code, "");
            End(c, "closed by the client", true);
            return;
        }
        case WsEvent::Kind::error:
            if (e.closeCode == kCloseTooBig) {
                // Cut off at once: nothing more is read from a peer that sends more than a message may hold.
                core_.Reject(c->id, "message too large");
                End(c, "message too large");
                return;
            }
            c->closeCode = e.closeCode;
            core_.Reject(c->id, std::string(e.reason));
            if (c->phase == WsConnection::Phase::open) {
                QueueClose(c, e.closeCode, e.reason);
                End(c, std::string(e.reason), true);
            }
            return;
        }
    }
}

void EventLoop::HandleMessage(const ConnectionPtr& c, std::span<const uint8_t> bytes, double now) {
    core_.CountBytes(bytes.size(), 0);
    readAt_ = now;
    if (!net::IsBundle(bytes)) {
        core_.OnMessage(c->slot, c->id, bytes, now);
    } else if (std::string error; !net::SplitBundle(bytes, parts_, error)) {
        core_.Reject(c->id, "malformed bundle: " + error);
    } else {
        for (std::span<const uint8_t> part : parts_)
            if (!core_.OnMessage(c->slot, c->id, part, now)) break;
    }
    readAt_ = -1.0;
}

void EventLoop::Send(ConnectionId connection, const SharedBytes& bytes) {
    auto found = connections_.find(connection);
    if (found == connections_.end()) return;
    const ConnectionPtr& c = found->second;
    if (c->phase != WsConnection::Phase::open) return;
    c->Queue(WsOpcode::binary, bytes, true, readAt_);
    if (c->QueuedBytes() > settings_.maxQueuedBytesPerConnection) {
        // Rejecting re-enters the room logic, which may be sending right now: do it next turn.
        c->phase = WsConnection::Phase::closing;
        c->closingSince = Now();
        asio::post(io_, [this, c] {
            core_.Reject(c->id, "send queue full");
            End(c, "send queue full");
        });
        return;
    }
    MarkDirty(c);
}

void EventLoop::Close(ConnectionId connection, std::string_view reason) {
    auto found = connections_.find(connection);
    if (found == connections_.end() || found->second->phase != WsConnection::Phase::open) return;
    QueueClose(found->second, found->second->closeCode, reason.substr(0, 120));
}

void EventLoop::QueueClose(const ConnectionPtr& c, uint16_t code, std::string_view reason) {
    c->Queue(WsOpcode::close, Bytes(ClosePayload(code, reason)), false, -1.0);
    c->phase = WsConnection::Phase::closing;
    c->closingSince = Now();
    MarkDirty(c);
}

void EventLoop::MarkDirty(const ConnectionPtr& c) {
    if (!c->dirty) {
        c->dirty = true;
        dirty_.push_back(c);
    }
    if (!flushPosted_) {
        // Runs after the handlers of the reads now ready: every frame of this turn goes out together.
        flushPosted_ = true;
        asio::post(io_, [this] {
            flushPosted_ = false;
            FlushAll();
        });
    }
}

void EventLoop::FlushAll() {
    // Flushing can end a connection, which tells the others in its room: loop until nothing is left.
    while (!dirty_.empty()) {
        flushing_.swap(dirty_);
        for (const ConnectionPtr& c : flushing_) {
            c->dirty = false;
            if (!c->waitingWritable) FlushOne(c);
        }
        flushing_.clear();
    }
}

void EventLoop::FlushOne(const ConnectionPtr& c) {
    if (!c->socket.is_open()) return;
    double now = Now();
    auto result = c->Flush(iov_.data(), iov_.size(), [this, now](const WsConnection::OutFrame& f) {
        core_.CountBytes(0, f.payload->size());
        if (f.readAt >= 0) core_.ObserveRelayLatency(now - f.readAt);
    });
    switch (result) {
    case WsConnection::FlushResult::done:
        if (c->closeWhenFlushed) {
            CloseSocket(*c);
        } else if (c->phase == WsConnection::Phase::closing && !c->shutdownSent && !c->ended) {
            // Our close frame is out: the peer closes its side, and its end of stream ends the connection.
            c->shutdownSent = true;
            ::shutdown(c->socket.native_handle(), SHUT_WR);
        }
        break;
    case WsConnection::FlushResult::blocked:
        if (c->closeWhenFlushed) {
            CloseSocket(*c);  // a peer that does not read is not waited for once it is gone
            break;
        }
        c->waitingWritable = true;
        c->socket.async_wait(tcp::socket::wait_write, [this, c](const boost::system::error_code& ec) {
            c->waitingWritable = false;
            if (!ec) FlushOne(c);
        });
        break;
    case WsConnection::FlushResult::failed: {
        std::string why = Errno(errno);
        if (!c->ended) End(c, "connection lost: " + why);
        else CloseSocket(*c);
        break;
    }
    }
}

void EventLoop::End(const ConnectionPtr& c, const std::string& reason, bool flushFirst) {
    if (c->ended) return;
    c->ended = true;
    connections_.erase(c->id);
    addresses_.Give(c->address);
    --openConnections_;
    lastEnd_.store(Now(), std::memory_order_relaxed);
    // Unknown to the room logic (never upgraded, or already forgotten when it closed it): ignored there.
    core_.OnDisconnected(c->id, reason, Now());
    if (flushFirst && c->HasOutput() && !c->waitingWritable) {
        c->closeWhenFlushed = true;
        MarkDirty(c);
    } else {
        CloseSocket(*c);
    }
}

void EventLoop::CloseSocket(WsConnection& c) {
    boost::system::error_code ignored;
    c.socket.close(ignored);
}

void EventLoop::Sweep() {
    if (stopping_) return;
    double now = Now();
    std::vector<ConnectionPtr> expired;
    double idle = settings_.idleTimeoutSeconds;
    for (auto& [id, c] : connections_) {
        switch (c->phase) {
        case WsConnection::Phase::upgrading:
            if (now - c->acceptedAt >= settings_.handshakeTimeoutSeconds) expired.push_back(c);
            break;
        case WsConnection::Phase::open:
            if (idle <= 0) break;
            if (now - c->lastHeard >= idle) {
                expired.push_back(c);
            } else if (now - c->lastHeard >= idle / 2 && !c->pinged) {
                c->pinged = true;
                c->Queue(WsOpcode::ping, nullptr, false, -1.0);
                MarkDirty(c);
            }
            break;
        case WsConnection::Phase::closing:
            if (now - c->closingSince >= kCloseLinger) expired.push_back(c);
            break;
        case WsConnection::Phase::moving:
            break;
        }
    }
    for (const ConnectionPtr& c : expired) {
        if (c->phase == WsConnection::Phase::upgrading) {
            core_.CountRefused("handshake time-out", c->address + " (no upgrade request within the limit)");
            End(c, "handshake time-out");
        } else if (c->phase == WsConnection::Phase::open) {
            End(c, "peer silent (ping time-out)");
        } else {
            End(c, "closed");
        }
    }
    if (now - lastCoreTick_ >= 1.0) {
        lastCoreTick_ = now;
        core_.Tick(now);
    }
    sweepTimer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(sweepInterval_)));
    sweepTimer_.async_wait([this](const boost::system::error_code& ec) {
        if (!ec) Sweep();
    });
}

void EventLoop::HandOff(ConnectionId connection, EventLoop& target, std::string token) {
    auto found = connections_.find(connection);
    if (found == connections_.end() || found->second->phase != WsConnection::Phase::open) return;
    ConnectionPtr c = found->second;
    c->phase = WsConnection::Phase::moving;
    // The room logic is in the middle of its answer now: it forgets the connection next turn.
    asio::post(io_, [this, c, &target, token = std::move(token)]() mutable { Release(c, target, std::move(token)); });
}

void EventLoop::Release(const ConnectionPtr& c, EventLoop& target, std::string token) {
    if (c->ended) return;
    std::optional<Greeting> greeting = core_.Release(c->id);
    if (!greeting) {
        LogError("server: connection " + std::to_string(c->id) + " could not be handed over");
        c->phase = WsConnection::Phase::open;
        End(c, "hand-over failed");
        return;
    }
    connections_.erase(c->id);
    --openConnections_;
    c->ended = true;  // for this loop: its waits, cancelled by the release, see it gone
    std::erase(dirty_, c);
    c->dirty = false;
    boost::system::error_code ec;
    int fd = c->socket.release(ec);
    if (ec) {
        LogError("server: connection " + std::to_string(c->id) + " hand-over: " + ec.message());
        addresses_.Give(c->address);
        return;
    }
    // The cancelled waits run on this loop before this is posted on: then the connection is target's alone.
    asio::post(io_, [c, fd, &target, greeting = std::move(*greeting), token = std::move(token)]() mutable {
        asio::post(target.Io(), [c, fd, &target, greeting = std::move(greeting), token = std::move(token)]() mutable {
            target.Adopt(c, fd, std::move(greeting), std::move(token));
        });
    });
}

void EventLoop::Adopt(const ConnectionPtr& c, int fd, Greeting greeting, std::string token) {
    boost::system::error_code ec;
    c->socket = tcp::socket(io_);
    c->socket.assign(tcp::v4(), fd, ec);
    if (!ec) c->socket.non_blocking(true, ec);
    if (ec || stopping_) {
        ::close(fd);
        addresses_.Give(c->address);
        return;
    }
    c->ended = false;
    c->phase = WsConnection::Phase::open;
    c->waitingWritable = false;
    c->lastHeard = Now();
    connections_.emplace(c->id, c);
    ++openConnections_;
    Log("server: connection " + std::to_string(c->id) + " moved to loop " + std::to_string(index_) +
        ", where its seat's room is");
    c->slot = core_.Adopt(c->id, std::move(greeting), token, Now());
    if (c->HasOutput()) MarkDirty(c);
    if (!c->tail.empty() && !c->ended) {
        // Input that arrived behind the request that moved it: read it here, in order.
        std::vector<uint8_t> unread;
        unread.swap(c->tail);
        std::memcpy(buffer_.data(), unread.data(), unread.size());
        HandleFrames(c, buffer_.data(), unread.size(), Now());
    }
    if (!c->ended && c->phase != WsConnection::Phase::moving) WaitReadable(c);
}

void EventLoop::Shutdown() {
    if (stopping_) return;
    stopping_ = true;
    sweepTimer_.cancel();
    std::vector<ConnectionPtr> open;
    open.reserve(connections_.size());
    for (auto& [id, c] : connections_) open.push_back(c);
    for (const ConnectionPtr& c : open) End(c, "server stopping");
    work_.reset();
}

}  // namespace pool::server
