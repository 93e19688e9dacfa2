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
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Math/VectorInt.h"

namespace Common::Resources {

class BaseRewardData : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(BaseRewardData)

public:
    BaseRewardData() = default;
    explicit BaseRewardData(Sys::Blank b) : Resource(b) {}

    // A new list on every call: callers append to it.
    virtual std::vector<CurrencyReward> FlatRewards() const;
};

class CurrencyRewardData : public BaseRewardData {
    SYS_OBJECT(CurrencyRewardData)

public:
    CurrencyRewardData() = default;
    explicit CurrencyRewardData(Sys::Blank b) : BaseRewardData(b) {}

    std::vector<CurrencyReward> FlatRewards() const override;

    CurrencyReward Currency;
};

class CurrenciesRewardData : public BaseRewardData {
    SYS_OBJECT(CurrenciesRewardData)

public:
    CurrenciesRewardData() = default;
    explicit CurrenciesRewardData(Sys::Blank b) : BaseRewardData(b) {}

    std::vector<CurrencyReward> FlatRewards() const override;

    Sys::Array<CurrencyReward> Items;
};

// One part of a combined reward: the nested reward given Amount times.
struct RewardInfo {
    SYS_TYPE(RewardInfo)

    std::int32_t Amount = 0;
    std::shared_ptr<BaseRewardData> Reward;
};

class CombinedRewardData : public BaseRewardData {
    SYS_OBJECT(CombinedRewardData)

public:
    CombinedRewardData() = default;
    explicit CombinedRewardData(Sys::Blank b) : BaseRewardData(b) {}

    // Each part expands fully, in order, asking the nested reward anew for every repetition.
    std::vector<CurrencyReward> FlatRewards() const override;

    Sys::Array<RewardInfo> Rewards;
};

// The token entries a shard reward may give.
struct ShardsReward {
    SYS_TYPE(ShardsReward)

    std::vector<CurrencyEntry> PossibleShards;
};

enum class EFilterShards : std::int32_t { All = 0, DailyDungeon = 1 };
SYS_TYPE_OF(EFilterShards);

struct ChestShardsSettings {
    SYS_TYPE(ChestShardsSettings)

    ERarity Rarity{};
    std::int32_t Amount = 0;
    Sys::Vector2Int TypesPerReward;
};

struct DistributedShardsData {
    SYS_TYPE(DistributedShardsData)

    std::vector<ChestShardsSettings> ShardsSettings;
    Sys::Vector2Int AmountNewShards;
    ::Common::Resources::ShardsReward ShardsReward;
    EFilterShards FilterShards = EFilterShards::All;
};

// Shards of a random item; the meta world's reward generation resolves them, so it flattens to
// nothing here.
class RandomShardRewardData : public BaseRewardData {
    SYS_OBJECT(RandomShardRewardData)

public:
    RandomShardRewardData() = default;
    explicit RandomShardRewardData(Sys::Blank b) : BaseRewardData(b) {}

    ERarity Rarity{};
    std::int32_t Amount = 0;
    ::Common::Resources::ShardsReward ShardsReward;
    bool ForNewItem = false;
};

// Shards spread over several items; resolved by the meta world, flattens to nothing here.
class DistributedShardsReward : public BaseRewardData {
    SYS_OBJECT(DistributedShardsReward)

public:
    DistributedShardsReward() = default;
    explicit DistributedShardsReward(Sys::Blank b) : BaseRewardData(b) {}

    DistributedShardsData ShardsData;
};

// The price of one upgrade step.
class UpgradeInfo : public Sys::Object {
    SYS_OBJECT(UpgradeInfo)

public:
    UpgradeInfo() = default;
    explicit UpgradeInfo(Sys::Blank b) : Object(b) {}

    Sys::Array<PriceEntry> Items;
};

// Shared enumerations of the data layer.
enum class EBackground : std::int32_t { Dungeon = 0, Lava = 1, Pvp = 2, Void = 3 };
SYS_TYPE_OF(EBackground);

enum class EEncounterCounterType : std::int32_t { Player = 0, Location = 1 };
SYS_TYPE_OF(EEncounterCounterType);

// The colour each rarity is shown in, 8 bits per channel.
struct RarityColors {
    SYS_TYPE(RarityColors)

    Sys::Color32 Common;
    Sys::Color32 Uncommon;
    Sys::Color32 Rare;
    Sys::Color32 Epic;
    Sys::Color32 Default;
};

} // namespace Common::Resources
