#pragma once
// Reward assets shared by the raid and the meta world. Every reward asset can flatten itself into
// the currency rewards it stands for; the meta world's data model adds further kinds on the same
// base. Registered under "Vorlenmark.Common.Resources".

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Rt/Math/Color.h"
#include "Shared/Base/Rt/Math/VectorInt.h"
#include "Shared/Base/Rt/Types/Array.h"

namespace Common::Resources {

class BaseRewardData : public Platform::Logic::Resources::Resource {
    RT_OBJECT(BaseRewardData)

public:
    BaseRewardData() = default;
    explicit BaseRewardData(Rt::Blank b) : Resource(b) {}

    // A new list on every call: callers append to it.
    virtual std::vector<CurrencyReward> FlatRewards() const;
};

class CurrencyRewardData : public BaseRewardData {
    RT_OBJECT(CurrencyRewardData)

public:
    CurrencyRewardData() = default;
    explicit CurrencyRewardData(Rt::Blank b) : BaseRewardData(b) {}

    std::vector<CurrencyReward> FlatRewards() const override;

    CurrencyReward Currency;
};

class CurrenciesRewardData : public BaseRewardData {
    RT_OBJECT(CurrenciesRewardData)

public:
    CurrenciesRewardData() = default;
    explicit CurrenciesRewardData(Rt::Blank b) : BaseRewardData(b) {}

    std::vector<CurrencyReward> FlatRewards() const override;

    Rt::Array<CurrencyReward> Items;
};

// One part of a combined reward: the nested reward given Amount times.
struct RewardInfo {
    RT_TYPE(RewardInfo)

    std::int32_t Amount = 0;
    std::shared_ptr<BaseRewardData> Reward;
};

class CombinedRewardData : public BaseRewardData {
    RT_OBJECT(CombinedRewardData)

public:
    CombinedRewardData() = default;
    explicit CombinedRewardData(Rt::Blank b) : BaseRewardData(b) {}

    // Each part expands fully, in order, asking the nested reward anew for every repetition.
    std::vector<CurrencyReward> FlatRewards() const override;

    Rt::Array<RewardInfo> Rewards;
};

// The token entries a shard reward may give.
struct ShardsReward {
    RT_TYPE(ShardsReward)

    std::vector<CurrencyEntry> PossibleShards;
};

enum class EFilterShards : std::int32_t { All = 0, DailyDungeon = 1 };
RT_TYPE_OF(EFilterShards);

struct ChestShardsSettings {
    RT_TYPE(ChestShardsSettings)

    ERarity Rarity{};
    std::int32_t Amount = 0;
    Rt::Vector2Int TypesPerReward;
};

struct DistributedShardsData {
    RT_TYPE(DistributedShardsData)

    std::vector<ChestShardsSettings> ShardsSettings;
    Rt::Vector2Int AmountNewShards;
    ::Common::Resources::ShardsReward ShardsReward;
    EFilterShards FilterShards = EFilterShards::All;
};

// Shards of a random item; the meta world's reward generation resolves them, so it flattens to
// nothing here.
class RandomShardRewardData : public BaseRewardData {
    RT_OBJECT(RandomShardRewardData)

public:
    RandomShardRewardData() = default;
    explicit RandomShardRewardData(Rt::Blank b) : BaseRewardData(b) {}

    ERarity Rarity{};
    std::int32_t Amount = 0;
    ::Common::Resources::ShardsReward ShardsReward;
    bool ForNewItem = false;
};

// Shards spread over several items; resolved by the meta world, flattens to nothing here.
class DistributedShardsReward : public BaseRewardData {
    RT_OBJECT(DistributedShardsReward)

public:
    DistributedShardsReward() = default;
    explicit DistributedShardsReward(Rt::Blank b) : BaseRewardData(b) {}

    DistributedShardsData ShardsData;
};

// The price of one upgrade step.
class UpgradeInfo : public Rt::Object {
    RT_OBJECT(UpgradeInfo)

public:
    UpgradeInfo() = default;
    explicit UpgradeInfo(Rt::Blank b) : Object(b) {}

    Rt::Array<PriceEntry> Items;
};

// Shared enumerations of the data layer.
enum class EBackground : std::int32_t { Dungeon = 0, Lava = 1, Pvp = 2, Void = 3 };
RT_TYPE_OF(EBackground);

enum class EEncounterCounterType : std::int32_t { Player = 0, Location = 1 };
RT_TYPE_OF(EEncounterCounterType);

// The colour each rarity is shown in, 8 bits per channel.
struct RarityColors {
    RT_TYPE(RarityColors)

    Rt::Color32 Common;
    Rt::Color32 Uncommon;
    Rt::Color32 Rare;
    Rt::Color32 Epic;
    Rt::Color32 Default;
};

} // namespace Common::Resources
