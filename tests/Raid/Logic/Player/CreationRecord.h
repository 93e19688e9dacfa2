#pragma once
// The creation record of a test hero: 20 health unless told, 50 energy at most, 2 potion slots,
// half the loot kept on defeat and unscaled prices.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Raid/Logic/Resources/PlayerCreationData.h"

namespace RaidWorld {

inline Raid::PlayerCreationData HeroCreation(std::shared_ptr<Raid::Resources::Hero> hero, std::string uid = "uid",
                                             std::int32_t health = 20)
{
    Raid::PlayerCreationData made;
    made.Character = std::move(hero);
    made.PlayerUid = std::move(uid);
    made.Nickname = "Nick";
    made.HealthMax = health;
    made.EnergyMax = 50;
    made.PotionsMaxCount = 2;
    made.PercentLootDefeated = 50;
    made.ResurrectPriceMod = 1.0f;
    made.HexRerollPriceMod = 1.0f;
    made.EnchantmentRerollPriceMod = 1.0f;
    return made;
}

} // namespace RaidWorld
