#pragma once
// A test with two game devices on the headless backend meeting through a real
// server: frames run on both in turn, with a short pause each round for the
// server's thread. Device has `rig` (a HeadlessRig) and `client` (its
// MultiplayerClient). The fixture keeps the devices in `a` and `b` and drops
// them before its own members, so the server outlives them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/StaticState.h"
#include "platform/Multiplayer.h"

namespace pool::test {

template <class Device>
class SteppedPair : public ::testing::Test {
protected:
    SteppedPair(std::chrono::microseconds pause, std::chrono::seconds wallLimit)
        : pause_(pause), wallLimit_(wallLimit) {}

    void SetUp() override { StaticState::ResetAll(); }
    void TearDown() override {
        b.reset();
        a.reset();
    }

    // One frame on each device, then the pause.
    void Step() {
        if (a) a->rig->RunFrames(1);
        if (b) b->rig->RunFrames(1);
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
    std::chrono::microseconds pause_;
    std::chrono::seconds wallLimit_;
};

}  // namespace pool::test
