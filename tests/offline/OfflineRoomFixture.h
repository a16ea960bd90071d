#pragma once
// A client in offline mode, already inside its local room, with its notices delivered.
#include <gtest/gtest.h>

#include "backends/offline/OfflineMultiplayer.h"
#include "common/Log.h"
#include "tests/offline/RecordingSink.h"

namespace pool::offline {

class OfflineRoomFixture : public testing::Test {
protected:
    OfflineRoomFixture() {
        SetLogSink([this](bool, std::string_view line) { logLines.emplace_back(line); });
        client.SetSink(&sink);
        client.SetOfflineMode(true);
        client.CreateRoom("Ann' Game", {2, true, true, true});
        client.Service();
        sink.events.clear();
    }
    ~OfflineRoomFixture() override { SetLogSink(nullptr); }

    OfflineMultiplayer client;
    RecordingSink sink;
    std::vector<std::string> logLines;
};

}  // namespace pool::offline
