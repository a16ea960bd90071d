#include "engine/Routines.h"

#include <algorithm>

#include "engine/Component.h"

namespace pool {
namespace {
// Float frame times summed in double can land a hair before a due time.
constexpr double kDueTolerance = 1e-6;  // seconds
}  // namespace

RoutineId RoutineScheduler::Add(Component& owner, double due, double period, std::function<void()> fn) {
    RoutineId id = nextId_++;
    routines_.emplace(id, Routine{&owner, owner.Id(), due, period, std::move(fn)});
    return id;
}

void RoutineScheduler::Cancel(RoutineId id) { routines_.erase(id); }

void RoutineScheduler::CancelOwnedBy(const Component& owner) {
    std::erase_if(routines_, [&](const auto& entry) { return entry.second.owner == &owner; });
}

int RoutineScheduler::RunDue(double now) {
    dueScratch_.clear();
    for (const auto& [id, r] : routines_)
        if (r.due <= now + kDueTolerance) dueScratch_.emplace_back(r.due, id);
    std::sort(dueScratch_.begin(), dueScratch_.end());
    int ran = 0;
    // Each entry runs at most once per call; ones added while running wait.
    std::vector<std::pair<double, RoutineId>> due;
    due.swap(dueScratch_);
    for (const auto& [when, id] : due) {
        auto it = routines_.find(id);
        if (it == routines_.end()) continue;
        Routine& r = it->second;
        if (Object::Resolve(r.ownerId) != r.owner) {
            routines_.erase(it);
            continue;
        }
        if (r.owner->IsDestroyed()) continue;
        std::function<void()> fn;
        if (r.period < 0) {
            fn = std::move(r.fn);
            routines_.erase(it);
        } else {
            fn = r.fn;
            r.due += r.period;
            if (r.due <= now + kDueTolerance) r.due = now + std::max(r.period, kDueTolerance * 2);
        }
        fn();
        ++ran;
    }
    due.clear();
    dueScratch_.swap(due);
    return ran;
}

}  // namespace pool
