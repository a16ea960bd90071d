#pragma once
// Named animation states, each a small tween declared in scene data: fade
// the alpha of the object's Image, Text or SpriteRenderer colour in, out or
// to a value over a duration, optionally scaling the object as well.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/Vector3.h"
#include "engine/Component.h"

namespace pool {

struct AnimationState {
    enum class Kind { fadeIn, fadeOut, alphaTo } kind = Kind::fadeIn;
    float duration = 0.5f;  // seconds
    float targetAlpha = 1.0f;          // alphaTo
    std::optional<float> startAlpha = std::nullopt;   // default: fadeIn 0, fadeOut 1, alphaTo the current alpha
    std::optional<Vector3> startScale = std::nullopt;  // with endScale: scales the object too
    std::optional<Vector3> endScale = std::nullopt;
};

class Animator : public Component {
public:
    void AddState(std::string name, AnimationState state);
    bool HasState(std::string_view name) const;
    // Starts the state from its beginning. Unknown name: one log line per name.
    void Play(std::string_view stateName);
    const std::string& currentState() const { return current_; }
    bool isPlaying() const { return playing_; }
    // Time scaled by game time; true: unaffected by timeScale.
    bool unscaledTime = false;

    void Update() override;

private:
    void Apply(float t);
    float CurrentAlpha() const;
    void SetAlpha(float alpha);

    std::map<std::string, AnimationState, std::less<>> states_;
    std::set<std::string, std::less<>> reportedUnknown_;
    std::string current_;
    float elapsed_ = 0;
    float fromAlpha_ = 0;
    float toAlpha_ = 1;
    bool playing_ = false;
};

}  // namespace pool
