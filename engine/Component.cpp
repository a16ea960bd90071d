/*
 * Forwards a component's calls to its object and the engine. Both are reached through owner_,
 * which is still null while a component is being constructed, so a derived class must not make
 * these calls in its constructor.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace pool {

Transform& Component::transform() const { return owner_->transform; }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->engine(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // RefreshComponent decides whether a hook is due; on an inactive object only the flag changes.
    engine().RefreshComponent(*this);
}

RoutineId Component::After(float seconds, std::function<void()> fn) {
    Engine& e = engine();
    return e.Routines().Add(*this, e.Time().exactTime + seconds, -1.0, std::move(fn));
}

RoutineId Component::Every(float firstDelay, float period, std::function<void()> fn) {
    Engine& e = engine();
    // After hands over a period of -1, so a negative one is raised to 0 here to stay distinct from
    // a one-off.
    return e.Routines().Add(*this, e.Time().exactTime + firstDelay, period < 0 ? 0 : period, std::move(fn));
}

void Component::CancelRoutine(RoutineId id) { engine().Routines().Cancel(id); }
void Component::CancelAllRoutines() { engine().Routines().CancelOwnedBy(*this); }
bool Component::IsRoutineRunning(RoutineId id) const { return engine().Routines().IsPending(id); }

void Component::Destroy(GameObject* object) const { engine().Destroy(object); }
void Component::Destroy(Component* component) const { engine().Destroy(component); }
void Component::Destroy(GameObject* object, float seconds) const { engine().DestroyAfter(object, seconds); }

}  // namespace pool
