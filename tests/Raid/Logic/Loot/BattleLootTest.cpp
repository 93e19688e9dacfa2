/*
 * Checks what BattleLootGenerator gives a player after a battle: which categories get their turn,
 * how card, silver and token figures are adjusted, and when a pack or a list of exact items
 * decides the result. A test fills the shared options through Category, makes a player, sets the
 * player's variables and then calls Loot, which builds new generators over the same scene. A
 * single counting random source serves the scene and the draws, so successive calls go on through
 * one sequence and the number of draws can be read off it.
 */
#include <gtest/gtest.h>

#include "Raid/Logic/Loot/BattleLoot.h"
#include "Raid/Logic/Loot/LootFixture.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Shared/Base/Sys/Core/Number.h"

using namespace LootTest;
using Raid::BattleLootGenerator;
using Res::EBattleKind;

namespace {

// Battle loot over a scene whose raid generator is the runtime's, counted.
struct BattleLootTest : ::testing::Test {
    BattleLootTest() { scene.env->dungeon = Sys::MakeShared<Raid::DungeonInfo>(); }

    // Falls back to the Knight hero when the data names no character; data that has one is used as
    // given.
    std::shared_ptr<Raid::Player> Make(Raid::PlayerCreationData data = {})
    {
        if (!data.Character)
            data = RaidWorld::HeroCreation(scene.Item<Res::Hero>("Knight"));
        return scene.MakePlayer(data);
    }
    // Adds a category to the drop table and returns it for filling in. The table shares the
    // returned object, so rates and chances set on it afterwards still count in the next Loot.
    template <class T>
    std::shared_ptr<T> Category(float weight = 1)
    {
        auto made = Sys::MakeShared<T>();
        auto categories = options->Categories;
        // The array has a fixed length, so growing it means copying into one that is a slot longer
        // and putting that in place of the old.
        Sys::Array<Res::CategoryDropRate> grown(categories.Length() + 1);
        std::copy(categories.begin(), categories.end(), grown.begin());
        grown[categories.Length()] = {made, weight};
        options->Categories = grown;
        return made;
    }
    // The generators are new for each call, but `random` is not: a second Loot continues the
    // sequence where the first one stopped.
    std::shared_ptr<Raid::LootResult> Loot(const std::shared_ptr<Raid::Player>& player,
                                           BattleLootGenerator::Info info = {}, std::int32_t addon = 0,
                                           std::int32_t multiplier = 1,
                                           const BattleLootGenerator::FilterLootCategoryCallback& filter = {})
    {
        BattleLootGenerator loot(scene.world.Stub(), scene.battle, options);
        Raid::LootGenerator generator(random, std::nullopt);
        return loot.GenerateLoot(player, generator, info, 1, addon, multiplier, filter);
    }
    // Lists the amount of each currency entry in the order of the result, without looking at its
    // kind. The base amount, the bonus and the addon thus show up as separate numbers.
    std::vector<std::int32_t> Silver(const std::shared_ptr<Raid::LootResult>& result)
    {
        std::vector<std::int32_t> amounts;
        for (const auto& currency : result->Currencies())
            amounts.push_back(currency->Price.Amount);
        return amounts;
    }

    // Must stay declared above `scene`, whose initialiser takes it: members are initialised in
    // order of declaration.
    std::shared_ptr<CountingRandom> random = std::make_shared<CountingRandom>(11);
    RaidDoubles::Scene scene{RaidDoubles::NewDataRoot(), random};
    std::shared_ptr<Res::LootDropOptions> options = Sys::MakeShared<Res::LootDropOptions>();
};

} // namespace

TEST_F(BattleLootTest, TheCategoryLoopKeepsDrawingPastCategoriesThatGiveNothing)
{
    // Two categories are wanted but just one of the four can give anything, so the draw has to end
    // with less than it was asked for.
    options->CategoriesDropAmount = 2;
    // No row for a boss battle; a refused one; a potion chance that always misses; one that gives.
    Category<Res::CardsDropOptions>()->DropRates = {{EBattleKind::Normal, {{Common::Resources::ERarity::Common, 1}}}};
    const auto refused = Category<Res::SilverDropOptions>();
    // A fixed amount of 1, different from the 3 of the category that gives, so a refused category
    // slipping through would show in the amounts.
    refused->DropRates = {{EBattleKind::Boss, {1, 1}}};
    const auto potions = Category<Res::PotionsDropOptions>();
    potions->Chances->ChanceInitial = 0;
    potions->Chances->ChanceMin = 0;
    potions->Chances->ChanceMax = 0;
    Category<Res::SilverDropOptions>()->DropRates = {{EBattleKind::Boss, {3, 3}}};
    const auto player = Make();

    BattleLootGenerator::Info boss;
    boss.Kind = EBattleKind::Boss;
    // The filter keeps a category by returning true. It compares addresses because two silver
    // categories are in the table.
    const auto result = Loot(player, boss, 0, 1, [&refused](const Res::CategoryDropOptions& category, const Raid::Player&) {
        return &category != refused.get();
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(Silver(result), std::vector<std::int32_t>{3});
    EXPECT_TRUE(result->Cards().empty());
    EXPECT_EQ(result->ChoicesAllowed(), Raid::LootResult::ChoicesUnlimited);
    EXPECT_GE(result->Efficiency(), 0.5f);
    EXPECT_LT(result->Efficiency(), 1.0f);

    // A dormant player gets nothing.
    player->Leave(Raid::ELeave::Escaped, "test");
    EXPECT_EQ(Loot(player), nullptr);
}

TEST_F(BattleLootTest, CardAmountFollowsPenaltyAndBonus)
{
    options->CategoriesDropAmount = 1;
    const auto cards = Category<Res::CardsDropOptions>();
    cards->DropRates = {{EBattleKind::Normal, {{Common::Resources::ERarity::Common, 1}}}};
    auto creation = RaidWorld::HeroCreation(scene.Item<Res::Hero>("Knight"));
    // Six cards, more than the four that the largest case offers, so the size of the pool never
    // limits the result.
    Sys::Array<std::shared_ptr<Raid::PlayerCardInfo>> pool(6);
    for (std::size_t i = 0; i < pool.Length(); ++i) {
        auto card = scene.Item<Res::Card>("card" + std::to_string(i));
        card->Rarity = Common::Resources::ERarity::Common;
        pool[i] = LootFixture::InfoOf<Raid::PlayerCardInfo>(card);
    }
    creation.LootCards = pool;

    struct Case {
        std::int32_t dropAmount;
        std::optional<std::int32_t> penalty;
        std::optional<std::int32_t> bonus;
        std::size_t offered;
    };
    // Penalty first, then bonus: 3 - 1 = 2, and 3 - 1 + 1 = 3. In the third case the penalty
    // already brings 1 down to 0, and the bonus does not bring cards back. Without a penalty the
    // bonus is simply added, 2 + 2 = 4.
    const Case cases[] = {{3, -1, std::nullopt, 2}, {3, -1, 1, 3}, {1, -1, 1, 0}, {2, std::nullopt, 2, 4}};
    for (const auto& c : cases) {
        cards->DropAmount = c.dropAmount;
        // A new player for each case, so the variables set for one do not carry over into the
        // next.
        const auto player = Make(creation);
        if (c.penalty)
            player->Set(Raid::LootGenerator::CardDropPenaltyVarName, Sys::Box::From(*c.penalty));
        if (c.bonus)
            player->Set(Raid::LootGenerator::BonusCardsAmountVarName, Sys::Box::From(*c.bonus));
        const auto result = Loot(player);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Cards().size(), c.offered) << c.dropAmount;
        // The number the player may take stays 1, even in the case where no card is offered.
        EXPECT_EQ(result->CardsAllowed(), 1);
    }

    // A re-roll draws under the same rules; the cards offered before stay recorded as dropped.
    cards->DropAmount = 2;
    // Has neither penalty nor bonus, so both the first draw and the re-roll offer exactly the two
    // cards of DropAmount.
    const auto player = Make(creation);
    const auto first = Loot(player);
    BattleLootGenerator loot(scene.world.Stub(), scene.battle, options);
    const auto again = loot.RerollLootCards(player, Raid::LootGenerator(random, std::nullopt), {});
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->size(), 2u);
    for (const auto& card : first->Cards())
        EXPECT_TRUE(player->Stats()->IsCardDropped(card->Item));
    options->Categories = {};
    // With no category left there is nothing to re-roll, which is reported as no value and not as
    // an empty list.
    EXPECT_FALSE(loot.RerollLootCards(player, Raid::LootGenerator(random, std::nullopt), {}).has_value());
}

TEST_F(BattleLootTest, SilverIsScaledBonusedAddedToAndMultiplied)
{
    scene.root->RaidSilverDropModifier = 1.5f;
    options->CategoriesDropAmount = 1;
    Category<Res::SilverDropOptions>()->DropRates = {{EBattleKind::Normal, {10, 20}}};
    const auto player = Make();
    player->Set(Raid::LootGenerator::BonusSilverMultiplierVarName, Sys::Box::From(1.5f));

    const auto amounts = Silver(Loot(player, {}, 7, 2));
    // Three entries: the scaled draw, the bonus on it and the addon. The final multiplier of 2
    // applies to each of them.
    ASSERT_EQ(amounts.size(), 3u);
    // Undoes the multiplier to get back to the scaled draw. The range 10 to 20 times 1.5 gives 15
    // to 30.
    const auto drawn = amounts[0] / 2;
    EXPECT_GE(drawn, 15);
    EXPECT_LE(drawn, 30);
    // A multiplier of 1.5 adds half of the draw as an entry of its own, rounded before it is
    // doubled. A draw of 25 gives 12.5, which rounds to the even 12 and ends as 24; doubling first
    // would give 25.
    EXPECT_EQ(amounts[1], 2 * static_cast<std::int32_t>(Sys::RoundHalfEven(0.5f * static_cast<float>(drawn))));
    EXPECT_EQ(amounts[2], 14);

    // A bonus stored as an integer is not a multiplier; the expression sees the amount as "value".
    player->Set(Raid::LootGenerator::BonusSilverMultiplierVarName, Sys::Box::From(std::int32_t{3}));
    BattleLootGenerator::Info info;
    // Cancels the drawn amount, so the result is 5 whatever was drawn. The single entry also shows
    // that an addon of 0 adds no entry.
    info.Silver = "value * 0 + 5";
    EXPECT_EQ(Silver(Loot(player, info)), std::vector<std::int32_t>{5});
}

TEST_F(BattleLootTest, TokenBonusMovesWeightToItsRarity)
{
    using Common::Resources::ERarity;
    const Sys::Array<Res::ItemDropRate> rates{
        {ERarity::Common, 10}, {ERarity::Uncommon, 5}, {ERarity::Rare, 2}, {ERarity::Epic, 1}};
    // Drops the rarities, so the comparisons below depend on the rows keeping their order.
    const auto weights = [](const Sys::Array<Res::ItemDropRate>& made) {
        std::vector<float> list;
        for (const auto& rate : made)
            list.push_back(rate.Weight);
        return list;
    };
    // The numbers fit a bonus shared out evenly among the other three, 6 / 3 = 2 each: Common 10 -
    // 2 = 8, Rare 2 - 2 = 0, and Epic 1 - 2 stops at 0. Uncommon gets the full 6, so the sum grows
    // from 18 to 19.
    EXPECT_EQ(weights(BattleLootGenerator::CalculateTokenBonusDropRate(rates, 6, ERarity::Uncommon)),
              (std::vector<float>{8, 11, 0, 0}));
    // Without a rarity to favour, the rates come back unchanged.
    EXPECT_EQ(weights(BattleLootGenerator::CalculateTokenBonusDropRate(rates, 6, ERarity::None)),
              (std::vector<float>{10, 5, 2, 1}));
    // With no other row to take from, the bonus is still added: 2 + 6 = 8.
    EXPECT_EQ(weights(BattleLootGenerator::CalculateTokenBonusDropRate({{ERarity::Rare, 2}}, 6, ERarity::Rare)),
              std::vector<float>{8});
}

TEST_F(BattleLootTest, PackModesAndExactItems)
{
    options->CategoriesDropAmount = 1;
    const auto potions = Category<Res::PotionsDropOptions>();
    potions->Chances->ChanceInitial = 0;
    potions->Chances->ChanceMax = 0;
    const auto packPotion = scene.Item<Res::Potion>("packPotion");
    auto pack = Sys::MakeShared<Res::RewardsPack>();
    pack->PotionMode = Res::ERewardMode::Override;
    // The number is the upgrade level the potion arrives with. The entry without an item is passed
    // over, which leaves one potion.
    pack->Potions = {{packPotion, 2}, {nullptr, 0}};
    BattleLootGenerator::Info info;
    info.Pack = pack;
    const auto player = Make();
    // The chance would miss; an overriding pack gives its potions all the same.
    const auto result = Loot(player, info);
    ASSERT_EQ(result->Potions().size(), 1u);
    EXPECT_EQ(result->Potions()[0]->Item, packPotion);
    EXPECT_EQ(result->Potions()[0]->Upgrade, 2);

    // Exact items with the repeat check leave out what the player holds.
    options->Categories = {};
    const auto exact = Category<Res::ExactItemsDropOptions>();
    exact->Chances->ChanceInitial = 100;
    exact->Chances->ChanceMax = 100;
    // More than the list holds, so what comes out is limited by the items and the repeat check:
    // three listed, one held, two given.
    exact->Amount = 5;
    exact->CheckRepeat = true;
    const auto held = scene.Item<Res::Relic>("held");
    const auto fresh = scene.Item<Res::Relic>("fresh");
    const auto card = scene.Item<Res::Card>("card");
    exact->Items = {held, fresh, card};
    player->Give(held, 0, false, false);
    const auto items = Loot(player);
    ASSERT_EQ(items->Relics().size(), 1u);
    EXPECT_EQ(items->Relics()[0]->Item, fresh);
    ASSERT_EQ(items->Cards().size(), 1u);
    // A card given as an exact item arrives with Innate priority, though nothing in this setup
    // asks for it.
    EXPECT_EQ(items->Cards()[0]->Priority, Res::ECardPriority::Innate);
}

TEST_F(BattleLootTest, ChestChoiceAndChanceCurrency)
{
    BattleLootGenerator loot(scene.world.Stub(), scene.battle, options);
    EXPECT_EQ(loot.GenerateDropRate(*random), nullptr);
    auto weightless = Sys::MakeShared<Res::ChestDropRate>();
    // Set after `loot` was made. The generator reads the table through the shared options, so
    // later changes count at the next call.
    options->ChestDropRates = {weightless};
    // No positive weight: no chest, never an index past the table.
    EXPECT_EQ(loot.GenerateDropRate(*random), nullptr);
    auto chest = Sys::MakeShared<Res::ChestDropRate>();
    chest->Weight = 2;
    options->ChestDropRates = {weightless, chest};
    EXPECT_EQ(loot.GenerateDropRate(*random), chest);

    // A difference is taken because the calls above may have drawn as well. A failed chance costs
    // one draw; a successful one costs two, the chance and the amount, which makes three in total.
    const auto before = random->Total();
    EXPECT_EQ(BattleLootGenerator::GenerateCurrency(*random, 0, {5, 9}), 0);
    EXPECT_EQ(random->Total() - before, 1);
    const auto amount = BattleLootGenerator::GenerateCurrency(*random, 100, {5, 9});
    EXPECT_GE(amount, 5);
    EXPECT_LE(amount, 10);
    EXPECT_EQ(random->Total() - before, 3);
}

TEST_F(BattleLootTest, APotionDrawLeavesThePlayersOwnPoolAlone)
{
    options->CategoriesDropAmount = 1;
    const auto potions = Category<Res::PotionsDropOptions>();
    potions->Rates = {{Common::Resources::ERarity::Common, 1}};
    potions->Chances->ChanceInitial = 100;
    potions->Chances->ChanceMax = 100;
    auto creation = RaidWorld::HeroCreation(scene.Item<Res::Hero>("Knight"));
    Sys::Array<std::shared_ptr<Raid::PlayerPotionInfo>> pool(2);
    for (std::size_t i = 0; i < pool.Length(); ++i) {
        auto potion = scene.Item<Res::Potion>("potion" + std::to_string(i));
        potion->Rarity = Common::Resources::ERarity::Common;
        pool[i] = LootFixture::InfoOf<Raid::PlayerPotionInfo>(potion);
    }
    creation.LootPotions = pool;
    // Puts both potions of the pool on the priority list, so the split has the whole pool to move
    // about.
    creation.MaxDropPriority.Potions = {pool[0]->Item, pool[1]->Item};
    const auto player = Make(creation);
    ASSERT_EQ(Loot(player)->Potions().size(), 1u);
    // The priority split works on a copy: the player's pool is what a loaded raid derives again.
    EXPECT_EQ(player->PData()->LootPotionsByRarity()[Common::Resources::ERarity::Common].size(), 2u);
}
