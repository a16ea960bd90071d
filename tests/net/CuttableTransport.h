#pragma once
// The platform's transport with switches a test can throw: a cut drops the
// connection under the client's feet (the server sees the socket close
// without a leave, the client sees it fail); a stall leaves the old socket
// open but dead (the server only finds out by its idle time-out) while the
// client gives up on it; and while unreachable every new connection fails at
// once, as on a phone with no network. While sendsLost is set, what the client
// sends is taken and never arrives, as a write still on its way when a line
// goes dead.
#include <memory>
#include <vector>

#include "backends/net/ClientSettings.h"
#include "backends/net/Transport.h"

namespace pool::net {

class CuttableTransport final : public Transport {
public:
    struct Switch {
        bool unreachable = false;
        bool cutNow = false;
        bool stallNow = false;
        bool sendsLost = false;
        int opens = 0;
    };
    CuttableTransport(std::shared_ptr<NetworkContext> context, std::shared_ptr<Switch> control)
        : context_(context), inner_(CreateTransport(std::move(context))), switch_(std::move(control)) {}

    void Open(const TransportOptions& options) override {
        ++switch_->opens;
        if (switch_->unreachable) {
            inner_->Abandon();
            pending_.push_back({TransportEvent::Kind::closed, {}, TransportEnd::failed, "unreachable (test)"});
            return;
        }
        inner_->Open(options);
    }
    void Send(std::vector<uint8_t> message) override {
        if (!switch_->sendsLost) inner_->Send(std::move(message));
    }
    bool Idle() const override { return inner_->Idle(); }
    void Close() override { inner_->Close(); }
    void Abandon() override { inner_->Abandon(); }
    void Poll(std::vector<TransportEvent>& events) override {
        if (switch_->cutNow) {
            switch_->cutNow = false;
            inner_->Abandon();
            pending_.push_back({TransportEvent::Kind::closed, {}, TransportEnd::failed, "cut (test)"});
        }
        if (switch_->stallNow) {
            // The old socket stays open and is never read again; the client moves on to a new one.
            switch_->stallNow = false;
            stalled_.push_back(std::move(inner_));
            inner_ = CreateTransport(context_);
            pending_.push_back({TransportEvent::Kind::closed, {}, TransportEnd::timeout, "stalled (test)"});
        }
        inner_->Poll(events);
        for (TransportEvent& e : pending_) events.push_back(std::move(e));
        pending_.clear();
    }

    // Settings whose clients use a cuttable transport thrown by `control`.
    static void Install(ClientSettings& settings, std::shared_ptr<Switch> control) {
        settings.makeTransport = [control](std::shared_ptr<NetworkContext> context) -> std::unique_ptr<Transport> {
            return std::make_unique<CuttableTransport>(std::move(context), control);
        };
    }

private:
    std::shared_ptr<NetworkContext> context_;
    std::unique_ptr<Transport> inner_;
    std::vector<std::unique_ptr<Transport>> stalled_;
    std::shared_ptr<Switch> switch_;
    std::vector<TransportEvent> pending_;
};

}  // namespace pool::net
