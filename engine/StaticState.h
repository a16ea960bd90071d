#pragma once
// Class-wide game state (static members) registers a reset here, so tests
// can return every class to its start values between cases:
//     static inline const bool kResetRegistered = StaticState::Register([] { instance = nullptr; });
#include <functional>

namespace pool {

class StaticState {
public:
    // Adds a reset; returns true so it can initialise a static flag.
    static bool Register(std::function<void()> reset);
    // Runs every registered reset, in registration order.
    static void ResetAll();
    static size_t Count();
};

}  // namespace pool
