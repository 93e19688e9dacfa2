// The reward generator over a small pool of research items: four rare cards, two rare relics, an
// equipment piece and a building, every raid item upgradable. Draws come from seeded generators
// so that a second generator of the same seed shows which draw decided what.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Meta/Logic/MetaContentBuilder.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Rewards/RewardGenerator.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Support/LogCapture.h"

using Common::Resources::CurrencyEntry;
using Common::Resources::CurrencyReward;
using Common::Resources::ECurrency;
using Common::Resources::ERarity;
using Meta::RewardGenerator;
using Platform::Logic::Resources::PStringData;

namespace {

// The amount stays text inside a PStringData, the form the generator itself reads, so a case can
// pass more than a plain number. Nothing is parsed here; that happens when a reward's ParseAmounts
// is called.
CurrencyReward Reward(const CurrencyEntry& entry, const std::string& amount)
{
    return {entry, Sys::MakeShared<PStringData>(amount)};
}

// (entry, first amount) pairs, the form results are compared in.
std::vector<std::pair<CurrencyEntry, std::int32_t>> Amounts(const std::vector<CurrencyReward>& rewards)
{
    // Input order is kept, so comparing two of these lists also checks the order in which the
    // generator returned its rewards.
    std::vector<std::pair<CurrencyEntry, std::int32_t>> out;
    for (const auto& reward : rewards)
        out.emplace_back(reward.Item, reward.ParseAmounts().at(0));
    return out;
}

// The builder is declared first because the constructor makes every entry through it; members are
// destroyed in reverse, so it also outlives them.
struct Pool {
    MetaTest::MetaContentBuilder b;
    std::vector<CurrencyEntry> cards; // four rare card tokens
    std::vector<CurrencyEntry> relics;
    CurrencyEntry equipment;
    CurrencyEntry building;

    Pool()
    {
        for (const char* name : {"A", "B", "C", "D"}) {
            auto card = b.Card(name, ERarity::Rare);
            // An item without upgrades cannot be given as a token, as the card "Flat" further down
            // shows, so each card and relic gets some.
            card->Item->MaxUpgrade = 3;
            cards.emplace_back(ECurrency::TokenCard, card);
        }
        for (const char* name : {"R1", "R2"}) {
            auto relic = b.Relic(name, ERarity::Rare);
            relic->Item->MaxUpgrade = 3;
            relics.emplace_back(ECurrency::TokenRelic, relic);
        }
        // The sword is made upgradable as well, so when it is refused the cause is its kind of
        // token and not a lack of upgrades.
        auto sword = b.Equipment("Sword", Raid::Resources::EEquipment::Sword);
        sword->Item->MaxUpgrade = 3;
        equipment = CurrencyEntry(ECurrency::TokenEquipment, sword);
        building = CurrencyEntry(ECurrency::TokenBuilding, b.Building("Forge"));
    }

    // A chest of `amount` rare units over `types`..`types` tokens and `fresh` extra new-item units.
    std::shared_ptr<Meta::Resources::ChestRewardData> Chest(std::vector<CurrencyEntry> possible, std::int32_t amount = 10,
                                                            std::int32_t types = 3, std::int32_t fresh = 0)
    {
        auto chest = b.Add<Meta::Resources::ChestRewardData>("Chest");
        chest->SilverReward = Reward(CurrencyEntry::Silver, "50");
        chest->DungeonTokensReward = Reward(CurrencyEntry::DungeonToken, "0");
        // Minimum and maximum are the same number, which fixes how many different tokens come out
        // whatever the seed. The generator still spends a draw on it, and the replay below has to
        // account for that.
        chest->ShardsData.ShardsSettings = {{ERarity::Rare, amount, {types, types}}};
        chest->ShardsData.AmountNewShards = {fresh, fresh};
        chest->ShardsData.ShardsReward.PossibleShards = std::move(possible);
        return chest;
    }
};

} // namespace

// Each case lists rewards and the merged list expected from them. In the second, silver changes
// places with the leading card: card, gold, silver becomes silver, gold, card, whereas shifting
// the others down would have left the card ahead of the gold. In the last, 2147483647 + 5 stays at
// the largest 32-bit value instead of wrapping to a negative amount.
TEST(RewardGenerator, CombineRewardsSumsEqualEntriesAndPutsSilverFirst)
{
    Pool pool;
    const auto a = pool.cards[0];
    const auto gold = CurrencyEntry::Gold;
    const auto silver = CurrencyEntry::Silver;
    const struct {
        std::vector<CurrencyReward> in;
        std::vector<std::pair<CurrencyEntry, std::int32_t>> out;
    } cases[] = {
        {{Reward(silver, "10"), Reward(a, "2"), Reward(silver, "5"), Reward(a, "1")}, {{silver, 15}, {a, 3}}},
        {{Reward(a, "2"), Reward(gold, "1"), Reward(silver, "4")}, {{silver, 4}, {gold, 1}, {a, 2}}},
        // First amounts only; a lone entry stays where it is.
        {{Reward(a, "2-4"), Reward(a, "3,1")}, {{a, 3}}},
        {{Reward(gold, "2147483647"), Reward(gold, "5")}, {{gold, 2147483647}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Amounts(RewardGenerator::CombineRewards(c.in)), c.out);
}

// Ten units over three slots give 10 / 3 = 3 each with 1 left over, and one drawn slot takes that
// rest: 3 + 3 + 4 = 10.
TEST(RewardGenerator, ChestSplitsItsUnitsOverDifferentTokensWithTheRestOnTheLuckySlot)
{
    Pool pool;
    auto chest = pool.Chest(pool.cards);
    for (const std::int32_t seed : {1, 2, 3, 42}) {
        // Both generators start from the same seed, so the replay must make the same draws in the
        // same order as the code under test. A draw added or moved ahead of the lucky slot breaks
        // the comparison.
        Sys::Random random(seed), replay(seed);
        std::vector<CurrencyReward> out;
        RewardGenerator::GenerateDistributedTokens(chest->ShardsData, out, pool.cards, nullptr, &random);
        replay.Next(); // the extra new-item count
        replay.Next(); // the number of different tokens
        // The third draw, from 0 to 2, is the index of the slot that gets the remainder.
        const auto lucky = static_cast<std::size_t>(replay.Next(3));
        ASSERT_EQ(out.size(), 3u);
        std::set<std::string> names;
        for (std::size_t i = 0; i < out.size(); ++i) {
            names.insert(out[i].Item.Bind->Name());
            EXPECT_EQ(out[i].ParseAmounts().at(0), i == lucky ? 4 : 3) << "seed " << seed << " slot " << i;
        }
        // A set drops duplicates, so three names mean that no token filled two slots.
        EXPECT_EQ(names.size(), 3u);
    }
}

TEST(RewardGenerator, SlotsFallBackToNewItemsAndExtraUnitsAreCappedByThem)
{
    Pool pool;
    {
        // One owned token fills the first slot; the two unowned ones the other two.
        auto chest = pool.Chest({pool.cards[0], pool.cards[1], pool.cards[2]});
        Sys::Random random(5);
        std::vector<CurrencyReward> out;
        // Only card A is passed as owned, which leaves B and C as the new items the remaining
        // slots fall back to.
        RewardGenerator::GenerateDistributedTokens(chest->ShardsData, out, std::span(pool.cards).first(1), nullptr, &random);
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out[0].Item, pool.cards[0]);
        // Which of the two new cards comes first depends on the draws, so both orders are
        // accepted.
        EXPECT_TRUE((out[1].Item == pool.cards[1] && out[2].Item == pool.cards[2]) ||
                    (out[1].Item == pool.cards[2] && out[2].Item == pool.cards[1]));
    }
    {
        // Two extra units asked, one new token: one extra unit of it, after the three slots.
        auto chest = pool.Chest(pool.cards, 10, 3, 2);
        Sys::Random random(9);
        std::vector<CurrencyReward> out;
        RewardGenerator::GenerateDistributedTokens(chest->ShardsData, out, std::span(pool.cards).first(3), nullptr, &random);
        // A, B and C are owned and fill the three slots, leaving D as the one new card. The extras
        // are min(2 asked, 1 available) = 1, so 3 + 1 = 4 entries.
        ASSERT_EQ(out.size(), 4u);
        EXPECT_EQ(Amounts({out.back()}), (std::vector<std::pair<CurrencyEntry, std::int32_t>>{{pool.cards[3], 1}}));
    }
}

TEST(RewardGenerator, ChestsLeaveOutWhatCannotOrMayNotBeGiven)
{
    Pool pool;
    // Equipment, a building token and a filtered card are never drawn; zero slots draw nothing.
    auto chest = pool.Chest({pool.equipment, pool.cards[0], pool.cards[1]}, 10, 3);
    // The same three entries are possible and owned, so anything missing from the result was
    // dropped by the token rules or by the filter, not for want of ownership.
    const std::vector<CurrencyEntry> allowed = {pool.equipment, pool.cards[0], pool.cards[1]};
    // The filter answers true for what may stay; its second argument plays no part here.
    const auto noB = [&](const CurrencyEntry& e, Common::Resources::EFilterShards) { return !(e == pool.cards[1]); };
    Sys::Random random(3);
    std::vector<CurrencyReward> out;
    RewardGenerator::GenerateDistributedTokens(chest->ShardsData, out, allowed, noB, &random);
    // Three slots were asked for but only card A is left, so the result shrinks to one entry
    // rather than repeating A.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Item, pool.cards[0]);

    // A minimum of 0 different tokens weighs nothing: no slot, and no extra unit either.
    auto empty = pool.Chest(pool.cards, 10, 0, 4);
    out.clear();
    // With nothing owned, all four cards could serve as the four extra units. The empty result
    // therefore comes from the zero slots, and the ten units are dropped without being divided by
    // zero.
    RewardGenerator::GenerateDistributedTokens(empty->ShardsData, out, {}, nullptr, &random);
    EXPECT_TRUE(out.empty());
}

TEST(RewardGenerator, CanBeGivenOnlyShownUpgradableItemTokens)
{
    Pool pool;
    auto hidden = pool.b.Card("Hidden", ERarity::Common);
    hidden->Item->MaxUpgrade = 3;
    hidden->Item->State = Raid::Resources::EItemState::Hidden;
    // MaxUpgrade is left at its default, the only difference from a card that can be given.
    auto flat = pool.b.Card("Flat", ERarity::Common);
    // This potion is shown and upgradable, but comes from the arena. It can be given while
    // checkLiveOps is false and is refused once it is true.
    auto arena = pool.b.Potion("Arena", ERarity::Epic);
    arena->Item->MaxUpgrade = 2;
    arena->Source = Raid::Resources::EDungeonKind::PvpArena;
    const struct {
        CurrencyEntry entry;
        bool checkLiveOps;
        bool given;
        ERarity rarity;
    } cases[] = {
        {pool.cards[0], true, true, ERarity::Rare},
        {pool.relics[0], true, true, ERarity::Rare},
        {pool.building, true, true, ERarity::Common},
        {CurrencyEntry(ECurrency::TokenCard, hidden), false, false, ERarity::None},
        {CurrencyEntry(ECurrency::TokenCard, flat), false, false, ERarity::None},
        {CurrencyEntry(ECurrency::TokenPotion, arena), false, true, ERarity::Epic},
        {CurrencyEntry(ECurrency::TokenPotion, arena), true, false, ERarity::None},
        // A bind of another kind than the token's, no bind, equipment and plain currencies.
        {CurrencyEntry(ECurrency::TokenPotion, pool.cards[0].Bind), false, false, ERarity::None},
        {CurrencyEntry(ECurrency::TokenCard), false, false, ERarity::None},
        {pool.equipment, false, false, ERarity::None},
        {CurrencyEntry::Gold, false, false, ERarity::None},
    };
    for (const auto& c : cases) {
        // Starting from Epic shows that a refusal writes None to the output instead of leaving the
        // caller's old value.
        ERarity rarity = ERarity::Epic;
        EXPECT_EQ(RewardGenerator::CanBeGiven(c.entry, c.checkLiveOps, rarity), c.given) << c.entry.ToString();
        EXPECT_EQ(rarity, c.rarity) << c.entry.ToString();
    }
}

// With ForNewItem false the pick is made among the allowed entries; with it true the allowed list
// is not consulted and every possible shard of the right rarity counts.
TEST(RewardGenerator, RandomShardPicksAmongCandidatesOfItsRarity)
{
    Pool pool;
    auto data = pool.b.Add<Common::Resources::RandomShardRewardData>("RandomShard");
    data->Rarity = ERarity::Rare;
    data->Amount = 7;
    data->ShardsReward.PossibleShards = {pool.equipment, pool.cards[0], pool.cards[1], pool.relics[0], pool.building};
    const std::vector<CurrencyEntry> allowed = {pool.cards[1], pool.relics[0]};
    for (const bool forNew : {false, true}) {
        data->ForNewItem = forNew;
        // Equipment never counts; the building is Common.
        const std::vector<CurrencyEntry> candidates =
            forNew ? std::vector{pool.cards[0], pool.cards[1], pool.relics[0]} : allowed;
        for (const std::int32_t seed : {1, 8}) {
            Sys::Random random(seed), replay(seed);
            CurrencyReward shard;
            ASSERT_TRUE(RewardGenerator::TryGenerateRandomShard(random, *data, &allowed, shard));
            // The first draw modulo the number of candidates is the index, so the order of the
            // list matters. With two candidates an even draw picks card B and an odd one relic R1.
            EXPECT_EQ(shard.Item, candidates[static_cast<std::size_t>(replay.Next()) % candidates.size()]);
            EXPECT_EQ(shard.PAmount->Value(), "7");
        }
    }
    data->Rarity = ERarity::Epic;
    Sys::Random random(1);
    // Filled beforehand so that the checks below can tell a reset from an untouched output. No
    // Epic shard is in the pool, and a failed call leaves an empty entry whose amount is an empty
    // string, not a null pointer.
    CurrencyReward shard = Reward(CurrencyEntry::Gold, "3");
    EXPECT_FALSE(RewardGenerator::TryGenerateRandomShard(random, *data, nullptr, shard));
    EXPECT_EQ(shard.Item, CurrencyEntry());
    EXPECT_EQ(shard.PAmount->Value(), "");
}

TEST(RewardGenerator, FlatRewardsExpandsRepeatsAndMerges)
{
    Pool pool;
    auto silver = pool.b.Add<Common::Resources::CurrencyRewardData>("Silver5");
    silver->Currency = Reward(CurrencyEntry::Silver, "5");
    // One possible card and one slot put all 6 units on that card, so the totals below do not
    // depend on the seed.
    auto chest = pool.Chest({pool.cards[0]}, 6, 1);
    chest->DungeonTokensReward = Reward(CurrencyEntry::DungeonToken, "2");
    // Makes the dungeon tokens certain.
    chest->DungeonTokensProbability = 1;
    auto combined = pool.b.Add<Common::Resources::CombinedRewardData>("Combined");
    combined->Rewards = ContentTest::ArrayOf<Common::Resources::RewardInfo>({{2, silver}, {1, chest}});
    const std::vector<CurrencyEntry> allowed = {pool.cards[0]};

    using Expected = std::vector<std::pair<CurrencyEntry, std::int32_t>>;
    Sys::Random random(4);
    // One pass gives 2 x 5 + 50 = 60 silver, 6 cards and 2 dungeon tokens; the count of 2 doubles
    // that to 120, 12 and 4.
    EXPECT_EQ(Amounts(RewardGenerator::FlatRewards(combined, 2, allowed, nullptr, &random)),
              (Expected{{CurrencyEntry::Silver, 120}, {pool.cards[0], 12}, {CurrencyEntry::DungeonToken, 4}}));
    // A count of zero and a null reward both give an empty list.
    EXPECT_TRUE(RewardGenerator::FlatRewards(combined, 0, allowed, nullptr).empty());
    EXPECT_TRUE(RewardGenerator::FlatRewards(nullptr, 3, allowed, nullptr).empty());

    // A chest whose dungeon-token amount is 0 never gives them.
    chest->DungeonTokensReward = Reward(CurrencyEntry::DungeonToken, "0");
    EXPECT_EQ(Amounts(RewardGenerator::FlatRewards(chest, 1, allowed, nullptr)),
              (Expected{{CurrencyEntry::Silver, 50}, {pool.cards[0], 6}}));

    // A combination that contains itself ends with an Error line.
    TestSupport::LogCapture::Instance().Clear();
    combined->Rewards = ContentTest::ArrayOf<Common::Resources::RewardInfo>({{1, silver}, {1, combined}});
    // Each level adds 5 silver before going one deeper, so the total shows how many levels were
    // expanded. What was collected before the limit is kept.
    EXPECT_EQ(Amounts(RewardGenerator::FlatRewards(combined, 1, allowed, nullptr)).front().second,
              5 * RewardGenerator::MaxNesting);
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"Reward nests too deep (name='Combined')"});
    // The combination holds a shared pointer to itself; emptying the list breaks that cycle, which
    // would otherwise keep it alive after the pool is gone.
    combined->Rewards = {};
}
