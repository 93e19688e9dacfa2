#pragma once
// The running tweens of one view, killed together when the view changes state or goes away. A
// tween gives its slot back when it finishes or is killed, so the container never holds a dead
// tween. The container may end before its tweens: their kill callbacks then find nothing to free.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "Engine/Tweens/Tween.h"

namespace Platform::Utils {

class TweenContainer {
public:
    TweenContainer();

    // The slot's content (null when free); an index past the end is an ArgumentOutOfRangeException.
    Engine::TweenPtr operator[](std::size_t index) const;
    std::size_t Length() const noexcept;

    // The first free slot at or after `start`, growing the array (to old length × 1.5 + 1) when
    // there is none. A null or already killed tween leaves the slot it found free.
    std::size_t Add(Engine::TweenPtr tween, std::size_t start);
    void Add(Engine::TweenPtr tween) { Add(std::move(tween), 0); }
    // In order; each search starts one slot after the slot the previous tween took.
    void Add(std::span<const Engine::TweenPtr> tweens);
    // Kills what is held, then holds exactly these, in slots 0 to count - 1.
    void Set(std::span<const Engine::TweenPtr> tweens);
    // Kills every held tween without completing it; with `clear` the array becomes empty.
    void Kill(bool clear = false);

private:
    struct Slots {
        std::vector<Engine::TweenPtr> items;
    };
    std::shared_ptr<Slots> _slots;
};

} // namespace Platform::Utils
