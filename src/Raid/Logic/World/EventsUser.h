#pragma once
// `EventsUser<U>`: the base of raid objects that belong to an owner and subscribe to world events
// on its behalf (deck cards, relics, battle cards, buffs, abilities, dungeon events). Destroying
// one removes every post subscription filed under its id, so a destroyed object hears nothing
// more. The owner is a back reference, held weakly. Registered "Vorlenmark.Raid.EventsUser`1".

#include <memory>

#include "Common/Logic/Scripts/VariableHosts.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Platform/Tidewell/World/WorldPost.h"

namespace Raid {

template <class U>
class EventsUser : public Common::WorldVariableHost {
    SYS_OBJECT(EventsUser)

public:
    explicit EventsUser(Sys::Blank b) noexcept : WorldVariableHost(b) {}
    EventsUser(Tidewell::IWorld& world, const std::shared_ptr<U>& owner) : WorldVariableHost(world), _owner(owner) {}

    std::shared_ptr<U> Owner() const { return _owner.lock(); }
    // The reference itself, for a read of the owner in place while it lives.
    const std::weak_ptr<U>& OwnerRef() const noexcept { return _owner; }

protected:
    void OnDestroy() override
    {
        WorldVariableHost::OnDestroy();
        if (Tidewell::IWorld* world = World())
            if (Tidewell::WorldPost* post = world->Post())
                post->UnsubscribeAll(static_cast<std::int32_t>(Id()));
    }

private:
    std::weak_ptr<U> _owner;
};

} // namespace Raid
