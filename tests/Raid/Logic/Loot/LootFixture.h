/*
 * Builds the inputs of a loot roll and lets a test read off how many random draws the roll cost.
 * Items made through the scene are wrapped in infos, grouped by rarity into a candidate map, and
 * passed to a generator whose random source the fixture also holds. The counting pointer is null
 * until Generator() runs, and a further call replaces it with a new counter that starts at zero.
 */
#pragma once
// Loot tests: a real player in the script scene, data assets of each item kind, candidate maps
// and a generator that counts its draws over the runtime's seeded generator.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Loot/LootGenerator.h"
#include "Raid/Logic/Player/PlayerFixture.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace LootTest {

namespace Res = Raid::Resources;
using Common::Resources::ERarity;

// The runtime's generator, with every call counted by kind.
class CountingRandom final : public Sys::IRandom {
public:
    explicit CountingRandom(std::int32_t seed) : inner(seed) {}

    std::int32_t Next() override { return ++nexts, inner.Next(); }
    // Both overloads with a bound share one counter, apart from the raw draws.
    std::int32_t Next(std::int32_t maxValue) override { return ++bounded, inner.Next(maxValue); }
    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) override
    {
        return ++bounded, inner.Next(minValue, maxValue);
    }
    double NextDouble() override { return ++doubles, inner.NextDouble(); }
    // Byte fills are passed on without being counted, so Total() does not include them.
    void NextBytes(std::span<std::uint8_t> buffer) override { inner.NextBytes(buffer); }

    std::int32_t Total() const noexcept { return nexts + bounded + doubles; }

    Sys::Random inner;
    std::int32_t nexts = 0;
    std::int32_t bounded = 0;
    std::int32_t doubles = 0;
};

struct LootFixture : PlayerTest::PlayerFixture {
    template <class T>
    std::shared_ptr<T> Asset(const std::string& name, ERarity rarity = ERarity::Common)
    {
        auto item = scene.Item<T>(name);
        item->Rarity = rarity;
        return item;
    }
    std::shared_ptr<Res::Card> Card(const std::string& name, ERarity rarity = ERarity::Common,
                                    Res::ECardType type = Res::ECardType::Attack)
    {
        auto card = Asset<Res::Card>(name, rarity);
        card->Type = type;
        // Fixed colour: a test that needs another one changes the card afterwards.
        card->ColorType = Res::ECardColorType::Dragon;
        return card;
    }

    template <class Info, class T>
    static std::shared_ptr<Info> InfoOf(const std::shared_ptr<T>& item, std::int32_t upgrade = 0)
    {
        auto info = Sys::MakeShared<Info>();
        info->Item = item;
        info->UpgradeStarting = upgrade;
        // The same value fills both fields, so an info never allows more upgrades than it starts
        // with.
        info->UpgradeAllowed = upgrade;
        return info;
    }
    // Candidates by rarity, each item under its own rarity, in the given order.
    template <class Info, class T>
    static Raid::LootGenerator::CandidateMap<Info> MapOf(const std::vector<std::shared_ptr<T>>& items)
    {
        Raid::LootGenerator::CandidateMap<Info> map;
        for (const auto& item : items) {
            auto* list = map.Find(item->Rarity);
            if (list == nullptr) {
                map.Add(item->Rarity, {});
                // Looked up again because the first search gave null; for items Common, Common,
                // Rare this happens twice and leaves lists of two and one.
                list = map.Find(item->Rarity);
            }
            list->push_back(InfoOf<Info>(item));
        }
        return map;
    }
    static Sys::Array<Res::ItemDropRate> Rates(std::initializer_list<Res::ItemDropRate> rates) { return rates; }

    Raid::LootGenerator Generator(std::int32_t seed = 7)
    {
        // Owned jointly with the generator, so the counts stay readable after a roll.
        counting = std::make_shared<CountingRandom>(seed);
        return Raid::LootGenerator(counting, std::nullopt);
    }

    std::shared_ptr<CountingRandom> counting;
};

} // namespace LootTest
