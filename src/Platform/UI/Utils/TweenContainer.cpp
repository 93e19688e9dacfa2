/*
 * Keeps tweens in numbered slots and has each tween's kill callback empty its own slot. The slots
 * live in a shared block that callbacks reach through a weak pointer, so the block ends with the
 * container even if tweens run on. Indexes stay stable because freed slots are reused, not
 * removed.
 */
#include "Platform/UI/Utils/TweenContainer.h"

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Utils {

TweenContainer::TweenContainer() : _slots(std::make_shared<Slots>()) {}

Engine::TweenPtr TweenContainer::operator[](std::size_t index) const
{
    if (index >= _slots->items.size())
        throw Sys::ArgumentOutOfRangeException("index", "The tween container has no slot " + std::to_string(index) + ".");
    return _slots->items[index];
}

std::size_t TweenContainer::Length() const noexcept { return _slots->items.size(); }

std::size_t TweenContainer::Add(Engine::TweenPtr tween, std::size_t start)
{
    auto& items = _slots->items;
    std::size_t index = start;
    while (index < items.size() && items[index])
        ++index;
    if (index >= items.size()) {
        const std::size_t oldLength = items.size();
        // From empty the length grows 1, 2, 4, 7. The search then goes on at the old end, even if
        // `start` lay further on: starting at 5 in an empty array yields slot 0.
        items.resize(oldLength + oldLength / 2 + 1); // the whole part of old × 1.5 + 1
        index = oldLength;
        while (items[index])
            ++index;
    }
    if (!tween || !tween->IsActive())
        return index;
    items[index] = tween;
    // Both captures are weak because the tween owns this callback: a strong pointer to the tween
    // would keep it alive through itself.
    std::weak_ptr<Slots> slots = _slots;
    std::weak_ptr<Engine::Tween> held = tween;
    tween->OnKill([slots, held, index] {
        // Frees the slot only while it still holds this tween: a Set may have refilled it.
        const auto live = slots.lock();
        if (live && index < live->items.size() && live->items[index] == held.lock())
            live->items[index] = nullptr;
    });
    return index;
}

void TweenContainer::Add(std::span<const Engine::TweenPtr> tweens)
{
    std::size_t start = 0;
    // A null tween also moves the start on, so it leaves a gap in the sequence.
    for (const auto& tween : tweens)
        start = Add(tween, start) + 1;
}

void TweenContainer::Set(std::span<const Engine::TweenPtr> tweens)
{
    // The old tweens go first, so that their callbacks have emptied the slots before the new ones
    // look for a place.
    Kill(false);
    _slots->items.resize(tweens.size());
    // Starting each search at i keeps positions: if the second tween is null, slot 1 stays free
    // and the third still lands in slot 2.
    for (std::size_t i = 0; i < tweens.size(); ++i)
        Add(tweens[i], i);
}

void TweenContainer::Kill(bool clear)
{
    // A copy: each kill callback writes into the array.
    const std::vector<Engine::TweenPtr> held = _slots->items;
    for (const auto& tween : held) {
        if (tween)
            tween->Kill(false);
    }
    if (clear)
        _slots->items.clear();
}

} // namespace Platform::Utils
