#pragma once
// A raid player made in the script scene: a real Player over the scene's battle context (whose
// generator is scripted, so every draw is stated), the environment double as the raid root, meta
// proxies that pay and record, and small builders for levels, rooms and item data.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Raid/Logic/Level/LevelBuilder.h"
#include "Raid/Logic/Player/CreationRecord.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Raid/Logic/Root/MetaProxyDoubles.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Raid/Logic/World/DungeonInfo.h"

namespace PlayerTest {

namespace Res = Raid::Resources;
using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Raid::EPlayerFlags;

struct PlayerFixture : ::testing::Test {
    PlayerFixture() { scene.env->dungeon = dungeon; }

    Raid::PlayerCreationData Creation(std::int32_t health = 20) { return RaidWorld::HeroCreation(hero, "uid", health); }

    std::shared_ptr<Raid::Player> Make(const Raid::PlayerCreationData& data, EPlayerFlags flags = EPlayerFlags::None,
                                       std::int32_t silver = 0, std::int32_t gold = 0, std::int32_t energy = 0)
    {
        return scene.MakePlayer(data, proxies, flags, silver, gold, energy);
    }
    std::shared_ptr<Raid::Player> Make() { return Make(Creation()); }

    // A level of bare rooms at a depth, joined by the corridors.
    std::shared_ptr<Raid::Level> MakeLevel(std::size_t rooms,
                                           const std::vector<std::pair<std::size_t, std::size_t>>& corridors,
                                           std::int32_t depth = 0)
    {
        Sys::Array<Raid::LocationPtr> made(rooms);
        for (std::size_t i = 0; i < rooms; ++i)
            made[i] = Tidewell::MakeObject<Raid::Location>(world(), static_cast<std::int32_t>(i));
        for (const auto& [a, b] : corridors)
            (void)Tidewell::MakeObject<Raid::Corridor>(world(), made[a], made[b]);
        auto level = Tidewell::MakeObject<Raid::Level>(world(), made);
        level->Depth(depth);
        levels.push_back(level);
        return level;
    }

    // Sends through the world, so the post delivers to the listeners.
    template <class E>
    std::shared_ptr<std::vector<std::shared_ptr<E>>> Listen()
    {
        auto heard = std::make_shared<std::vector<std::shared_ptr<E>>>();
        world().Post()->SubscribeAuto<E>([heard](const std::shared_ptr<E>& evt) { heard->push_back(evt); });
        return heard;
    }

    Tidewell::IWorld& world() { return scene.world.Stub(); }

    std::shared_ptr<RaidTest::ScriptedRandom> rng = std::make_shared<RaidTest::ScriptedRandom>();
    RaidDoubles::Scene scene{RaidDoubles::NewDataRoot(), rng};
    std::shared_ptr<RaidWorld::MetaProxies> proxies = std::make_shared<RaidWorld::MetaProxies>();
    std::shared_ptr<Raid::DungeonInfo> dungeon = Sys::MakeShared<Raid::DungeonInfo>();
    std::shared_ptr<Res::Hero> hero = scene.Item<Res::Hero>("Knight");
    std::vector<std::shared_ptr<Raid::Level>> levels;
};

} // namespace PlayerTest
