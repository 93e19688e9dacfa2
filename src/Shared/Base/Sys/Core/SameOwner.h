#pragma once
// Whether two shared or weak pointers share one owner (control block): the same object, or both
// none. A block outlives its object while a weak pointer still holds it, so no later object can
// share it: a weak pointer that expired still tells its own object from any other.

namespace Sys {

template <class A, class B>
bool SameOwner(const A& a, const B& b) noexcept
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace Sys
