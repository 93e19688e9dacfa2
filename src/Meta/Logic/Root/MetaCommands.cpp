// The command table of the meta world: each command type with the root's handler for it, in the
// order the world registers them (the order is part of the replicated form). Handlers answer
// whether the command took effect; the player id and delay are not used by the meta world.

#include "Meta/Logic/Root/MetaRoot.h"
#include "Platform/Tidewell/World/IWorld.h"

namespace Meta {

namespace {

// The world drops the handlers together with the root (a reset or the world's end), so they may
// refer to it directly.
template <class C>
void Handle(Root& root, bool (Root::*handler)(const C&))
{
    root.World()->RegisterCommand<C>(
        [&root, handler](std::uint32_t, std::uint32_t, const std::shared_ptr<C>& cmd) { return (root.*handler)(*cmd); });
}

} // namespace

void Root::RegisterCommands()
{
}

} // namespace Meta
