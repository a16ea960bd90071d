#pragma once
// Small shared pieces of the engine tests: an engine on headless input and
// the fake physics world, a log capture, and a recorder of hook calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/HeadlessInput.h"
#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "tests/engine/FakePhysicsWorld.h"

namespace pool::test {

inline constexpr float kFrame = 1.0f / 60.0f;  // seconds

struct EngineKit {
    headless::HeadlessInput input;
    FakePhysicsWorld physics;
    Engine engine{EngineServices{.physics = &physics, .input = &input}};

    Scene& scene() { return engine.ActiveScene(); }
    void Run(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
};

// Captures log lines while alive.
class LogCapture {
public:
    LogCapture() {
        SetLogSink([this](bool isError, std::string_view line) { (isError ? errors : lines).emplace_back(line); });
    }
    ~LogCapture() { SetLogSink(nullptr); }
    bool Contains(std::string_view part) const {
        for (const auto& l : errors)
            if (l.find(part) != std::string::npos) return true;
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

// A shared event list: components append "name:event@frame".
using EventLog = std::vector<std::string>;

inline std::string At(const Engine& e, const std::string& what) {
    return what + "@" + std::to_string(e.Time().frameCount);
}

}  // namespace pool::test
