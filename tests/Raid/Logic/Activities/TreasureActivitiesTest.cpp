/*
 * Checks the activities that hand out loot: the treasure room and the relic offers that buff or
 * debuff a run. The fixture builds players from creation data, and each room works out its loot
 * while it is constructed, so drop options, village characters and held relics have to be in place
 * before the room is made. Tests then read a player's share through Results() and drive the room
 * with Join, ClaimLoot, ReRollLoot and Leave. Village characters carry odds that all sit on one
 * rarity, which makes the upgrade of an offered relic predictable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "Common/Logic/Rewards/VillageData.h"
#include "Raid/Logic/Activities/TreasureActivities.h"
#include "Raid/Logic/Loot/LootResults.h"
#include "Raid/Logic/Player/PlayerFixture.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace {

namespace Res = Raid::Resources;
using Common::Resources::ERarity;
using Common::Resources::VillageCharacter;

struct TreasureActivitiesTest : ::testing::Test {
    TreasureActivitiesTest() { scene.env->dungeon = Sys::MakeShared<Raid::DungeonInfo>(); }

    std::shared_ptr<Raid::Player> Make(Raid::PlayerCreationData data = {})
    {
        // Data without a Character is replaced as a whole, so loot pools set on it would be lost;
        // start from Creation() when filling them.
        if (!data.Character)
            data = Creation();
        return scene.MakePlayer(data);
    }
    Raid::PlayerCreationData Creation() { return RaidWorld::HeroCreation(scene.Item<Res::Hero>("Knight")); }
    std::shared_ptr<Res::Relic> Relic(const std::string& name, ERarity rarity = ERarity::Common)
    {
        auto relic = scene.Item<Res::Relic>(name);
        relic->Rarity = rarity;
        return relic;
    }
    // A character offering the relics, at one level whose odds are all on one rarity.
    std::shared_ptr<Raid::VillageCharacterInfo> Character(std::vector<std::shared_ptr<Res::Relic>> relics,
                                                          ERarity odds, bool negative = false)
    {
        auto character = Sys::MakeShared<VillageCharacter>();
        character->IsNegative = negative;
        VillageCharacter::CharacterLevel level;
        // For Rare odds the rows are Common 0 and Rare 1. For Common odds both rows are Common,
        // with 1 and then 0, so the total is still 1.
        level.RarityProbabilities = {{ERarity::Common, odds == ERarity::Common ? 1.0f : 0.0f},
                                     {odds, odds == ERarity::Common ? 0.0f : 1.0f}};
        character->CharacterLevels = {level};
        // Sized before the copy because std::copy writes into existing elements. The copy also
        // turns each relic pointer into a pointer to the Resource base that the character stores.
        Sys::Array<std::shared_ptr<Platform::Logic::Resources::Resource>> offered(relics.size());
        std::copy(relics.begin(), relics.end(), offered.begin());
        character->Relics = offered;
        auto info = Sys::MakeShared<Raid::VillageCharacterInfo>();
        info->Character = character;
        info->Reputation = 3;
        return info;
    }
    // Writes each relic as name and upgrade, such as "ring+0", in the order of the offer. Tests
    // that look at the last character rely on upgrades of a single digit.
    static std::vector<std::string> Offer(const std::shared_ptr<Raid::LootResult>& result)
    {
        std::vector<std::string> names;
        for (const auto& relic : result->Relics())
            names.push_back(relic->Item->Name() + "+" + std::to_string(relic->Upgrade));
        return names;
    }

    // Has to stay above scene, whose initialiser uses it.
    std::shared_ptr<Sys::Random> random = std::make_shared<Sys::Random>(5);
    RaidDoubles::Scene scene{RaidDoubles::NewDataRoot(), random};
};

} // namespace

TEST_F(TreasureActivitiesTest, ALootingActivityWithoutLootIsFinishedAndCannotReRoll)
{
    const auto player = Make();
    // The environment has no drop options: no chest, no loot.
    const auto room = Tidewell::MakeObject<Raid::TreasureRoom>(scene.world.Stub(), nullptr, scene.battle,
                                                              std::vector{player});
    // With nothing to hand out, the room is finished from the start, before anyone joins or
    // claims.
    EXPECT_TRUE(room->IsFinished());
    EXPECT_EQ(room->Type(), Res::EChest::None);
    EXPECT_EQ(room->ClaimLoot(player, "Treasure", {0}, {}, {}, {}, {}), Raid::ELootResult::Failed);
    // Leaving needs an earlier Join, and a second Join in a row is refused, unlike at the stall,
    // where a returning player is let in again.
    EXPECT_FALSE(room->Leave(player, false));
    EXPECT_TRUE(room->Join(player));
    EXPECT_FALSE(room->Join(player));
    EXPECT_TRUE(room->Leave(player, false));
    EXPECT_FALSE(room->ReRollLoot(player, scene.battle));
    const auto price = room->GetReRollPrice(player);
    EXPECT_TRUE(price.Currency.IsSilver());
    EXPECT_EQ(price.Amount, 0);
}

TEST_F(TreasureActivitiesTest, ATreasureOffersOneRelicPerLivePlayerAndEndsWithTheLastClaim)
{
    auto chest = Sys::MakeShared<Res::ChestDropRate>();
    chest->Type = Res::EChest::Large;
    chest->Weight = 1;
    chest->Relics = {{ERarity::Common, 1}};
    // A probability of 100 with a range from 4 to 4 makes the silver certain: 4 for the player
    // checked below.
    chest->SilverDropProbability = 100;
    chest->SilverRate = {4, 4};
    scene.env->drop = Sys::MakeShared<Res::LootDropOptions>();
    scene.env->drop->ChestDropRates = {chest};
    auto creation = Creation();
    auto info = Sys::MakeShared<Raid::PlayerRelicInfo>();
    info->Item = Relic("ring");
    creation.LootRelics = {info};
    const auto first = Make(creation);
    const auto second = Make(creation);
    const auto gone = Make(creation);
    // Left before the room is built, so this player gets no share and the room does not wait for a
    // claim from them.
    gone->Leave(Raid::ELeave::Escaped, "test");

    const auto room = Tidewell::MakeObject<Raid::TreasureRoom>(scene.world.Stub(), nullptr, scene.battle,
                                                              std::vector{first, gone, second});
    EXPECT_EQ(room->Type(), Res::EChest::Large);
    ASSERT_FALSE(room->IsFinished());
    EXPECT_FALSE(room->IsAllowed(gone));
    EXPECT_FALSE(room->FindPlayer(*gone));
    const auto loot = room->Results()->Get(first);
    EXPECT_EQ(loot->Efficiency(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Offer(loot), std::vector<std::string>{"ring+0"});
    EXPECT_EQ(loot->SilverRemaining(), 4);

    // Index 0 in the relic and silver lists takes the ring and the 4 silver. The result is Pending
    // because the second player has yet to claim.
    EXPECT_EQ(room->ClaimLoot(first, "Treasure", {}, {}, {0}, {}, {0}), Raid::ELootResult::Pending);
    EXPECT_TRUE(first->HaveRelic(*info->Item));
    EXPECT_EQ(first->Silver(), 4);
    EXPECT_TRUE(room->FindPlayer(*second));
    // An index of -1 points at nothing in the offer, yet the call still counts as this player's
    // claim. It is the last one, so the room finishes.
    EXPECT_EQ(room->ClaimLoot(second, "Treasure", {}, {}, {-1}, {}, {-1}), Raid::ELootResult::Finished);
    EXPECT_TRUE(room->IsFinished());

    // Destroying the room must destroy the results it owns as well.
    room->Destroy();
    EXPECT_TRUE(room->Results()->IsDestroyed());
}

TEST_F(TreasureActivitiesTest, RelicOffersComeFromTheRoomSeedAndItsReRolls)
{
    scene.root->StartingRelicsCount = 3;
    const auto shared = Relic("shared");
    const auto held = Relic("held");
    auto creation = Creation();
    // The shared relic is rolled by its first character (Rare odds: upgrade 2), never by the second.
    creation.VillageCharacters = {Character({shared, held, Relic("own")}, ERarity::Rare),
                                  Character({shared, Relic("other")}, ERarity::Epic),
                                  Character({Relic("hex"), Relic("hex2")}, ERarity::Uncommon, true)};
    const auto player = Make(creation);
    // Given before any room is built, since the offer is put together at construction and leaves
    // out what the player holds.
    player->Give(held, 0, false, false);
    const auto partner = Make(creation);

    // Builds a fresh room on each call, so that rooms with equal seeds can be compared; the seed
    // is the last argument.
    const auto offer = [&](std::int32_t seed) {
        return Tidewell::MakeObject<Raid::DungeonBuffActivity>(scene.world.Stub(), nullptr, scene.battle,
                                                               std::vector{player, partner}, seed);
    };
    const auto room = offer(42);
    const auto names = Offer(room->Results()->Get(player));
    ASSERT_EQ(names.size(), 3u); // four new relics, three offered; the held one never
    for (const auto& name : names) {
        EXPECT_NE(name, "held+0");
        // The relics themselves are Common, so the upgrade follows the character's odds: 2 for
        // Rare, 3 for Epic. A shared relic ending in 3 would mean that the second character had
        // rolled it.
        if (name.rfind("shared", 0) == 0 || name.rfind("own", 0) == 0) {
            EXPECT_EQ(name.back(), '2') << name;
        } else {
            // Nothing but "other+3" may reach this branch, so the held relic fails here at
            // whatever upgrade it turns up.
            EXPECT_EQ(name, "other+3");
        }
    }
    // Three relics are shown, but the player may take one.
    EXPECT_EQ(room->Results()->Get(player)->ChoicesAllowed(), 1u);
    EXPECT_EQ(Offer(offer(42)->Results()->Get(player)), names);

    // The n-th re-roll is the same whoever asks for it.
    const auto twin = offer(42);
    // Both rooms started from seed 42 and neither has been re-rolled, so each call is its room's
    // first re-roll, asked for by a different player.
    ASSERT_TRUE(room->ReRollLoot(player, scene.battle));
    ASSERT_TRUE(twin->ReRollLoot(partner, scene.battle));
    EXPECT_EQ(Offer(room->Results()->Get(player)), Offer(twin->Results()->Get(partner)));

    // The debuff offer: one relic of the negative characters.
    const auto hex = Tidewell::MakeObject<Raid::DungeonDebuffActivity>(scene.world.Stub(), nullptr,
                                                                      std::vector{player}, 7);
    const auto hexes = Offer(hex->Results()->Get(player));
    ASSERT_EQ(hexes.size(), 1u);
    // Seed 7 decides between "hex" and "hex2", so only the common prefix is checked. The upgrade
    // is 1, from the Uncommon odds.
    EXPECT_EQ(hexes[0].substr(0, 3), "hex");
    EXPECT_EQ(hexes[0].back(), '1');
    EXPECT_EQ(hex->GetReRollPrice(player).Amount, player->HexReRollPrice().Amount);
}

TEST_F(TreasureActivitiesTest, AnOfferWithoutPositiveOddsGivesUpgradeZero)
{
    scene.root->StartingRelicsCount = 5;
    auto creation = Creation();
    const auto character = Character({Relic("plain")}, ERarity::Common);
    // The one row names Rare but carries odds of 0. The relic must then come out at upgrade 0, not
    // at the 2 that Rare would give.
    character->Character->CharacterLevels[0].RarityProbabilities = {{ERarity::Rare, 0}};
    // No levels at all: no odds either.
    const auto levelless = Character({Relic("bare")}, ERarity::Common);
    levelless->Character->CharacterLevels = {};
    creation.VillageCharacters = {character, levelless};
    const auto player = Make(creation);
    const auto room = Tidewell::MakeObject<Raid::DungeonBuffActivity>(scene.world.Stub(), nullptr, scene.battle,
                                                                      std::vector{player}, 1);
    // Fewer new relics than the count: a smaller offer.
    auto offered = Offer(room->Results()->Get(player));
    // Sorted because the order of the offer depends on the seed, while this test is about its
    // content.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"bare+0", "plain+0"}));
}
