#include "engine/render/Animator.h"

#include <algorithm>

#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

namespace pool {

void Animator::AddState(std::string name, AnimationState state) { states_[std::move(name)] = state; }

bool Animator::HasState(std::string_view name) const { return states_.find(name) != states_.end(); }

void Animator::Play(std::string_view stateName) {
    auto it = states_.find(stateName);
    if (it == states_.end()) {
        if (reportedUnknown_.insert(std::string(stateName)).second)
            LogError("Animator on \"" + gameObject().name + "\": no state named \"" + std::string(stateName) + "\"");
        return;
    }
    const AnimationState& s = it->second;
    current_ = it->first;
    elapsed_ = 0;
    playing_ = true;
    switch (s.kind) {
        case AnimationState::Kind::fadeIn:
            fromAlpha_ = s.startAlpha.value_or(0.0f);
            toAlpha_ = 1.0f;
            break;
        case AnimationState::Kind::fadeOut:
            fromAlpha_ = s.startAlpha.value_or(1.0f);
            toAlpha_ = 0.0f;
            break;
        case AnimationState::Kind::alphaTo:
            fromAlpha_ = s.startAlpha.value_or(CurrentAlpha());
            toAlpha_ = s.targetAlpha;
            break;
    }
    Apply(0.0f);
}

void Animator::Update() {
    if (!playing_) return;
    auto it = states_.find(current_);
    if (it == states_.end()) {
        playing_ = false;
        return;
    }
    elapsed_ += unscaledTime ? engine().Time().unscaledDeltaTime : engine().Time().deltaTime;
    float duration = it->second.duration;
    float t = duration > 0 ? std::min(1.0f, elapsed_ / duration) : 1.0f;
    Apply(t);
    if (t >= 1.0f) playing_ = false;
}

void Animator::Apply(float t) {
    auto it = states_.find(current_);
    if (it == states_.end()) return;
    SetAlpha(fromAlpha_ + (toAlpha_ - fromAlpha_) * t);
    const AnimationState& s = it->second;
    if (s.startScale && s.endScale) transform().SetLocalScale(Vector3::Lerp(*s.startScale, *s.endScale, t));
}

float Animator::CurrentAlpha() const {
    if (auto* g = gameObject().GetComponent<Graphic>()) return g->color.a;
    if (auto* s = gameObject().GetComponent<SpriteRenderer>()) return s->color.a;
    return 1.0f;
}

void Animator::SetAlpha(float alpha) {
    for (Graphic* g : gameObject().GetComponents<Graphic>()) g->color.a = alpha;
    for (SpriteRenderer* s : gameObject().GetComponents<SpriteRenderer>()) s->color.a = alpha;
}

}  // namespace pool
