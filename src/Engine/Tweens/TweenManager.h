#pragma once
// The App's tween list (internal to the engine).

#include <cstdint>
#include <vector>

#include "Engine/Runtime/Time.h"
#include "Engine/Tweens/Tween.h"

namespace Engine::Detail {

class TweenManager {
public:
    // Takes a new tween into the running list; its time starts with the next frame.
    void Add(const TweenPtr& tween, std::int64_t currentFrame);
    void Step(const FrameTime& time);
    int Kill(const Object* target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const Object* target) const;
    int ActiveCount() const;
    // Drops every tween without running callbacks (the App is going away).
    void Clear();

private:
    void Compact();
    std::vector<TweenPtr> _tweens;
    int _stepping = 0;
};

} // namespace Engine::Detail
