#pragma once
// Plays a parsed script against a running game, one frame at a time: the
// frame loop calls BeforeFrame before each Engine::Frame, never a blocking
// loop. The script starts after the game's first frame. Times are frame
// time as the loop gives it (unscaled), so `--fixed-dt` makes a run exact.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/Script.h"
#include "driver/ScriptInput.h"

namespace pool {
class Engine;
}

namespace pool::driver {

enum class RunState { running, passed, failed };

class ScriptRunner {
public:
    // Saves the last drawn frame to a PNG; false with a reason when it cannot.
    using ScreenshotFn = std::function<bool(const std::string& path, std::string* error)>;

    // `input` must be the engine's input source. Without `screenshot`, the
    // screenshot action logs that it is not available and carries on.
    ScriptRunner(Script script, Engine& engine, ScriptInput& input, ScreenshotFn screenshot = {});

    // Runs the lines that need no frame and sets the input of the coming frame.
    RunState BeforeFrame();
    RunState state() const { return state_; }
    // The failed line, what it expected and what was found (empty while none failed).
    const std::string& failure() const { return failure_; }
    // Index of the current step, or the step count once passed.
    size_t stepIndex() const { return index_; }
    // Script line of the current step; 0 once every step has run.
    int currentLine() const { return index_ < script_.steps.size() ? script_.steps[index_].lineNumber : 0; }

private:
    enum class Outcome { next, frame, fail, jump };  // jump: Run has set index_
    Outcome Run(const ScriptStep& step);
    // Ends every open repeat whose expectation holds (the outermost first),
    // going on after its end; fails one whose time-out has passed.
    Outcome CheckRepeats();
    bool ResolvePoint(const ScriptPoint& point, Vector2& pixel, std::string& reason);
    Outcome Fail(const ScriptStep& step, const std::string& expected, const std::string& found);

    Script script_;
    Engine& engine_;
    ScriptInput& input_;
    ScreenshotFn screenshot_;
    RunState state_ = RunState::running;
    std::string failure_;
    size_t index_ = 0;
    int64_t lastFrame_ = 0;
    int framesInStep_ = 0;     // frames passed since the step began
    double secondsInStep_ = 0; // frame time passed since the step began
    struct OpenRepeat {
        size_t index = 0;            // of the repeat step
        double seconds = 0;          // frame time since the repeat began
        int64_t iterationFrame = 0;  // frame count when the current pass began
    };
    std::vector<OpenRepeat> repeats_;  // innermost last
    Vector2 dragFrom_;
    Vector2 dragTo_;
};

}  // namespace pool::driver
