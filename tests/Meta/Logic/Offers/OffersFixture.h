#pragma once
// A village with a shop, for the offers' tests: random-shard items over the five buildings'
// tokens (TownHall and Laboratory Common, MagicTower and Forge Rare, Merchant Epic; the buildings'
// tokens are always allowed as rewards), daily slots and new items drawn from them, a fake UTC
// clock and a scripted generator for checking the order of draws.

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Offers/Offer.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/ParsersHost.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace OffersTest {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Common::Resources::ERarity;
using Common::Resources::PurchasableItemData;
using MetaTest::ArrayOf;

// The UTC clock every test of the offers runs on; starts at unix second Start.
struct FakeClock {
    static constexpr std::int64_t Start = 1'700'000'000;
    static inline std::int64_t ticks = 0;

    FakeClock() : saved(Sys::DateTime::SetUtcClock([] { return Sys::DateTime(ticks, Sys::DateTimeKind::Utc); }))
    {
        Set(Start);
    }
    ~FakeClock() { Sys::DateTime::SetUtcClock(saved); }
    static void Set(std::int64_t unixSeconds) { ticks = Sys::DateTime::FromUnixTimeSeconds(unixSeconds).Ticks(); }
    static void Advance(double seconds) { ticks += static_cast<std::int64_t>(seconds * 1e7); }

    Sys::DateTime::UtcClock saved;
};

// Answers Next() from a script; any other draw, or a draw past the script, fails the test.
struct ScriptedRandom final : Sys::IRandom {
    std::int32_t Next() override
    {
        ++draws;
        if (script.empty())
            throw Sys::InvalidOperationException("draw past the script");
        const auto value = script.front();
        script.pop_front();
        return value;
    }
    std::int32_t Next(std::int32_t) override { throw Sys::InvalidOperationException("Next(n)"); }
    std::int32_t Next(std::int32_t, std::int32_t) override { throw Sys::InvalidOperationException("Next(a, b)"); }
    double NextDouble() override { throw Sys::InvalidOperationException("NextDouble"); }
    void NextBytes(std::span<std::uint8_t>) override { throw Sys::InvalidOperationException("NextBytes"); }

    std::deque<std::int32_t> script;
    int draws = 0;
};

// The draw that makes a weighted choice over `weights` pick index k: the middle of its span.
inline std::int32_t Pick(std::vector<float> weights, int k)
{
    double total = 0, before = 0;
    for (int i = 0; i < static_cast<int>(weights.size()); ++i) {
        total += weights[static_cast<std::size_t>(i)];
        if (i < k)
            before += weights[static_cast<std::size_t>(i)];
    }
    const double middle = before + weights[static_cast<std::size_t>(k)] / 2;
    return static_cast<std::int32_t>(std::floor(middle / total * 2147483648.0));
}

struct Shop {
    MetaTest::MetaContentBuilder content = MetaTest::MetaContentBuilder::Village();
    std::shared_ptr<Common::Resources::PurchasingRoot> purchasing;

    // Once the content has moved into a village, the assets made later join the village's.
    void Use(MetaTest::MetaContentBuilder& moved) { target = &moved; }
    MetaTest::MetaContentBuilder& B() { return *target; }

    Shop()
    {
        auto& m = *content.MetaRoot;
        const std::pair<std::shared_ptr<Meta::Resources::Building>, ERarity> rarities[] = {
            {m.TownHall, ERarity::Common}, {m.Laboratory, ERarity::Common}, {m.MagicTower, ERarity::Rare},
            {m.Forge, ERarity::Rare},      {m.Merchant, ERarity::Epic}};
        for (const auto& [building, rarity] : rarities)
            building->Item->Rarity = rarity;
        purchasing = content.Add<Common::Resources::PurchasingRoot>("Shop");
        m.PurchasingRoot = purchasing;
    }

    static CurrencyEntry Token(const std::shared_ptr<Meta::Resources::Building>& building)
    {
        return {ECurrency::TokenBuilding, building};
    }
    std::vector<CurrencyEntry> AllBuildingTokens()
    {
        const auto& m = *B().MetaRoot;
        return {Token(m.TownHall), Token(m.Laboratory), Token(m.MagicTower), Token(m.Forge), Token(m.Merchant)};
    }

    // A random-shard item: 5 shards of that rarity among `shards` (all buildings' tokens by default).
    std::shared_ptr<PurchasableItemData> Shard(const std::string& name, ERarity rarity, float price = 250,
                                               ECurrency currency = ECurrency::Gold,
                                               std::vector<CurrencyEntry> shards = {})
    {
        auto item = B().Add<Common::Resources::RandomShardData>(name);
        item->Type = Common::Resources::PurchasableItemType::RandomShard;
        item->Price = {currency, price, "price_" + name};
        auto reward = B().Add<Common::Resources::RandomShardRewardData>(name + "Reward");
        reward->Rarity = rarity;
        reward->Amount = 5;
        reward->ShardsReward.PossibleShards = shards.empty() ? AllBuildingTokens() : std::move(shards);
        item->Reward = reward;
        return item;
    }
    std::shared_ptr<PurchasableItemData> Gold(const std::string& name)
    {
        auto item = B().Add<PurchasableItemData>(name);
        item->Type = Common::Resources::PurchasableItemType::Gold;
        return item;
    }
    std::shared_ptr<Meta::Resources::DailyOfferData> Daily(const std::string& name,
                                                           std::vector<Meta::Resources::OffersPackWeight> packs)
    {
        auto daily = B().Add<Meta::Resources::DailyOfferData>(name);
        daily->Packs = ArrayOf(std::move(packs));
        return daily;
    }
    void Slots(std::vector<Common::Resources::DailyOfferSlot> slots) { purchasing->DailyOfferSlots = ArrayOf(std::move(slots)); }
    static Common::Resources::DailyOfferSlot Slot(std::vector<Common::Resources::OfferWeight> offers)
    {
        return {ArrayOf(std::move(offers))};
    }
    std::shared_ptr<Common::Resources::NewItemWeight> NewItem(const std::shared_ptr<PurchasableItemData>& item,
                                                              std::int32_t slot, ERarity rarity, float weight = 1)
    {
        auto entry = Sys::MakeShared<Common::Resources::NewItemWeight>();
        entry->Weight = weight;
        entry->DailyOfferData = item;
        entry->replaceSlotIndex = slot;
        entry->Rarity = rarity;
        return entry;
    }

    // Three slots of one daily offer each, over Common, Rare and Epic shards; the discount draws
    // None or Rare; one new item (Rare shards bound to the Laboratory only, which is Common, so it
    // never finds a shard) and one that replaces slot 1 with Epic shards.
    void Standard()
    {
        common = Shard("CommonShards", ERarity::Common);
        rare = Shard("RareShards", ERarity::Rare);
        epic = Shard("EpicShards", ERarity::Epic);
        const auto one = [this](const char* name, const std::shared_ptr<PurchasableItemData>& item) {
            return Slot({{1, Daily(name, {{1, item}})}});
        };
        Slots({one("DailyCommon", common), one("DailyRare", rare), one("DailyEpic", epic)});
        purchasing->ExtraDiscountProbability =
            ArrayOf<Common::Resources::RarityProbability>({{1, ERarity::None}, {1, ERarity::Rare}});
        newEpic = Shard("NewEpic", ERarity::Epic, 100);
        newNoShard = Shard("NewNoShard", ERarity::Rare, 100, ECurrency::Gold, {Token(B().MetaRoot->Laboratory)});
        purchasing->DailyOfferNewItems = ArrayOf<std::shared_ptr<Common::Resources::NewItemWeight>>(
            {NewItem(newEpic, 1, ERarity::Epic), NewItem(newNoShard, 1, ERarity::Common)});
    }

    std::shared_ptr<PurchasableItemData> common, rare, epic, newEpic, newNoShard;

private:
    MetaTest::MetaContentBuilder* target = &content;
};

// The items of the daily offers, in map (slot) order.
inline std::vector<std::shared_ptr<PurchasableItemData>> DailyItems(const Meta::Offers& offers)
{
    std::vector<std::shared_ptr<PurchasableItemData>> items;
    for (const auto& [item, offer] : offers.DailyOffers())
        items.push_back(item);
    return items;
}

} // namespace OffersTest
