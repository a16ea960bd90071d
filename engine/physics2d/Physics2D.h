#pragma once
// Overlap checks of the 2D colliders, once a frame in the physics phase.
#include <set>
#include <utility>
#include <vector>

#include "engine/Handle.h"

namespace pool {

class Collider2D;

class Physics2D {
public:
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    // Finds overlapping pairs (one side a trigger) and raises enter/stay/exit.
    void Update();
    size_t overlapCount() const { return touching_.size(); }

private:
    using Pair = std::pair<Handle<Collider2D>, Handle<Collider2D>>;
    struct PairLess {
        bool operator()(const Pair& x, const Pair& y) const;
    };
    std::vector<Handle<Collider2D>> colliders_;
    std::set<Pair, PairLess> touching_;
};

}  // namespace pool
