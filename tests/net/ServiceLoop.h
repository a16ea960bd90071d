#pragma once
// The wait of the network tests: service every client until a condition holds.
// `players` is any range of pointers (raw or owning) to something with a
// `client` (a MultiplayerClient) and, for ConnectToLobby, a `sink`.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "backends/net/NetworkClient.h"
#include "platform/Multiplayer.h"

namespace pool::net {

// Services every live client, checking `done` after each round; false after `seconds`.
template <class Players>
bool ServiceUntil(Players& players, const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        for (auto& p : players)
            if (p && p->client) p->client->Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

// Makes a player named `name` with a client for `settings`, keeps it in
// `players`, connects it and joins `lobby`, servicing everyone meanwhile.
template <class Player, class Players>
Player& ConnectToLobby(Players& players, const ClientSettings& settings, const std::string& name,
                       const platform::LobbyDescriptor& lobby, double seconds) {
    auto p = std::make_unique<Player>();
    p->client = CreateNetworkClient(settings);
    p->client->SetSink(&p->sink);
    p->client->SetLocalPlayerName(name);
    Player& ref = *p;
    players.push_back(std::move(p));
    EXPECT_TRUE(ref.client->ConnectUsingSettings("1.0"));
    EXPECT_TRUE(ServiceUntil(players, [&] { return ref.sink.Has("connectedToMaster"); }, seconds));
    ref.client->JoinLobby(&lobby);
    EXPECT_TRUE(ServiceUntil(players, [&] { return ref.client->State() == platform::ClientState::joinedLobby; }, seconds));
    return ref;
}

}  // namespace pool::net
