#pragma once
// Evaluates one expectation of a script against the running game.
#include <string>

#include "driver/Script.h"

namespace pool {
class Engine;
}

namespace pool::driver {

struct CheckResult {
    bool held = false;
    std::string expected;  // what the line asked for, in words
    std::string found;     // what the game showed instead
};

CheckResult Check(const Expectation& expectation, Engine& engine);

}  // namespace pool::driver
