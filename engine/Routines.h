#pragma once
// Timed routines: a due time in game time plus a callable, owned by a
// component. Components use After/Every; the engine runs due ones in step 5.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/Object.h"

namespace pool {

class Component;
using RoutineId = uint64_t;

class RoutineScheduler {
public:
    RoutineId Add(Component& owner, double due, double period, std::function<void()> fn);
    void Cancel(RoutineId id);
    void CancelOwnedBy(const Component& owner);
    bool IsPending(RoutineId id) const { return routines_.count(id) != 0; }
    // Runs every routine due at `now` that was added before this call, each at
    // most once, in (due time, id) order. Returns how many ran.
    int RunDue(double now);
    size_t size() const { return routines_.size(); }
    void Clear() { routines_.clear(); }

private:
    struct Routine {
        Component* owner = nullptr;
        ObjectId ownerId;  // the owner is checked alive through its id before each run
        double due = 0;
        double period = -1;  // < 0: runs once
        std::function<void()> fn;
    };
    std::map<RoutineId, Routine> routines_;
    RoutineId nextId_ = 1;
    std::vector<std::pair<double, RoutineId>> dueScratch_;
};

}  // namespace pool
