#pragma once
// A test with two game devices on the headless backend meeting through a real
// server: frames run on both in turn, and each round then waits until the
// server has read what the round sent and written what that made it send, so
// that what one device sends in a frame reaches the other in its next frame
// however busy the machine is. Device has `rig` (a HeadlessRig), `client` (its
// MultiplayerClient) and FramesSent() (the messages its client has put on the
// wire). The fixture keeps the devices in `a` and `b` and drops them before its
// own members, so the server outlives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "engine/StaticState.h"
#include "platform/Multiplayer.h"
#include "tests/net/LoopbackServer.h"

namespace pool::test {

template <class Device>
class SteppedPair : public ::testing::Test {
protected:
    // server: the one the devices meet through (a member of the derived fixture, made before this runs
    // Step). pause: wall-clock time added to every round, so that the server's own clock (a silent
    // peer's time-out, a held seat's grace) goes on at the pace the tests were written for.
    SteppedPair(const net::LoopbackServer& server, std::chrono::microseconds pause, std::chrono::seconds wallLimit)
        : server_(server), pause_(pause), wallLimit_(wallLimit) {}

    void SetUp() override { StaticState::ResetAll(); }
    void TearDown() override {
        b.reset();
        a.reset();
    }

    // One frame on each device, the wait for the server, then the pause.
    // A message that never arrives (its line was cut) is waited for only this once.
    void Step() {
        uint64_t read = server_.MessagesRead();
        int64_t sent = FramesSent();
        if (a) a->rig->RunFrames(1);
        if (b) b->rig->RunFrames(1);
        server_.WaitRead(read + uint64_t(std::max<int64_t>(0, FramesSent() - sent)), kRelayLimit);
        std::this_thread::sleep_for(pause_);
    }
    // Steps until the predicate holds, at most `seconds` of game time and the wall-clock limit.
    bool StepUntil(const std::function<bool()>& done, float seconds = 5.0f) {
        auto deadline = std::chrono::steady_clock::now() + wallLimit_;
        int frames = static_cast<int>(seconds * 60.0f) + 1;
        for (int i = 0; i < frames && std::chrono::steady_clock::now() < deadline; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void StepSeconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) Step();
    }

    // Connects a device not yet in `a` or `b` and joins `lobby`, stepping it and the others meanwhile.
    void ConnectToLobby(Device& d, const platform::LobbyDescriptor& lobby) {
        EXPECT_TRUE(d.client->ConnectUsingSettings("1.0"));
        auto pump = [&](const std::function<bool()>& done) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done() && std::chrono::steady_clock::now() < deadline) {
                d.rig->RunFrames(1);
                Step();
            }
            return done();
        };
        EXPECT_TRUE(pump([&] { return d.client->State() == platform::ClientState::connectedToMaster; }));
        d.client->JoinLobby(&lobby);
        EXPECT_TRUE(pump([&] { return d.client->State() == platform::ClientState::joinedLobby; }));
    }

    std::unique_ptr<Device> a;
    std::unique_ptr<Device> b;

private:
    static constexpr std::chrono::milliseconds kRelayLimit{50};
    int64_t FramesSent() const { return (a ? a->FramesSent() : 0) + (b ? b->FramesSent() : 0); }

    const net::LoopbackServer& server_;
    std::chrono::microseconds pause_;
    std::chrono::seconds wallLimit_;
};

}  // namespace pool::test
