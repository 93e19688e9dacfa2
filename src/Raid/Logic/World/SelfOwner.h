#pragma once
// `SelfOwner`: an object's own shared owner, typed as the class whose member asks for it.

#include <memory>
#include <utility>

#include "Platform/Tidewell/World/WorldObject.h"

namespace Raid {

// What `SharedFromThisAs<T>()` answers inside T's own members, without the cast it looks up: `self`
// is that T, so the whole object's owner is shared at T's address. None while the object has no
// owner. Fighters, cards and players take themselves so at every card use, hit and activity.
template <class T>
std::shared_ptr<T> SelfOwner(const T& self) noexcept
{
    std::shared_ptr<Tidewell::WorldObject> owner = self.SharedFromThis();
    if (owner == nullptr)
        return nullptr;
    return std::shared_ptr<T>(std::move(owner), const_cast<T*>(&self));
}

} // namespace Raid
