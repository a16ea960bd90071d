#include "engine/StaticState.h"

#include <vector>

namespace pool {
namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

bool StaticState::Register(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void StaticState::ResetAll() {
    for (auto& reset : Resets()) reset();
}

size_t StaticState::Count() { return Resets().size(); }

}  // namespace pool
