#pragma once
// One process-wide slot per maker type through which a test puts a double's maker in place of the
// concrete battle class the fighters make. The program never fills it: an empty slot makes the
// concrete class, so nothing has to be registered at start-up.

#include <atomic>

namespace Raid {

template <class F>
std::atomic<F>& MakerSlot() noexcept
{
    static std::atomic<F> maker{nullptr};
    return maker;
}

} // namespace Raid
