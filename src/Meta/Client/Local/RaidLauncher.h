#pragma once
// The least layer that turns the meta client's raid parameters into a raid world: the world is
// constructed with the parameters' seed and fingerprint over the levels the profile plays for the
// dungeon, and joined by one player made from the hero, the starting deck, the extra relics and
// potions, the creation flags, the encounter counter and what the village lets the raid drop.
// A live-ops mode's imposed deck, split by item kind, is what the player starts with: its cards are
// the starting deck, its relics, potions and equipment are added, each at the deck's upgrade.

#include <cstdint>
#include <memory>
#include <string>

#include "Meta/Logic/LiveOps/LiveOpsMode.h"
#include "Meta/Logic/Root/MetaRaidInfo.h"
#include "Platform/Logic/Resources/Manager/SubResourceManager.h"
#include "Platform/Tidewell/World/World.h"
#include "Raid/Logic/Root/RaidRoot.h"

namespace Raid {
class IMetaProxyFactory;
}
namespace Meta {
class Root;
}
namespace Meta::Resources {
class Dungeon;
}

namespace Meta::Client {

class RaidLauncher {
public:
    RaidLauncher() = delete;

    // A new raid world; an empty raid id becomes a fresh one; an empty deck imposes nothing.
    // Sys::ArgumentException naming the argument when there is no dungeon, no hero or no level.
    static std::shared_ptr<Tidewell::World<Raid::Root>> Create(
        const Meta::Root& meta, std::shared_ptr<Platform::Logic::Resources::IResourceManagerOf<Raid::Resources::DataRoot>> data,
        std::shared_ptr<Raid::IMetaProxyFactory> proxies, const std::shared_ptr<Meta::Resources::Dungeon>& dungeon,
        const Meta::CreateRaidParams& params, const Meta::ILiveOpsMode::RaidDeck& deck = {}, std::string raidId = {});
};

} // namespace Meta::Client
