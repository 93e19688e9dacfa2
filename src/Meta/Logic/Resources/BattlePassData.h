#pragma once
// The battle-pass tracks as game data: levels opened by points with a free and a premium reward
// each, the premium offer, and the season version a pass belongs to. The live-ops modes select
// their pass by that version. Also the settings of the two modes that are no village buildings
// (the shard hunt and the cross-promotion mode).
// Registered "Vorlenmark.Meta.Resources.BaseBattlePass" (with "+Level", "+PremiumReward",
// "+ERewardType"), "...HorrorPass", "...PvpArenaPass", "...ShardHuntPass", "...HuntRewardData",
// "...ShardHunt" and "...Critterclash".

#include <cstdint>
#include <memory>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Math/VectorInt.h"

namespace Common::Resources {
class BaseRewardData;
class PurchasableItemData;
} // namespace Common::Resources

namespace Meta::Resources {

class BaseBattlePass : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(BaseBattlePass)

public:
    enum class ERewardType : std::int32_t { Simple = 0, Premium = 1 };
    friend SYS_TYPE_OF(ERewardType);

    struct Level {
        SYS_TYPE(Level)

        // Unique within the pass.
        std::int32_t Id = 0;
        std::uint32_t PointsForOpen = 0;
        std::shared_ptr<Platform::Logic::Resources::Resource> SimpleReward;
        // The special and mystery marks only change how a reward is shown.
        bool IsSimpleSpecial = false;
        bool IsSimpleMystery = false;
        std::shared_ptr<Platform::Logic::Resources::Resource> PremiumReward;
        bool IsPremiumSpecial = false;
        bool IsPremiumMystery = false;
    };

    // Shown on the premium offer.
    struct PremiumReward {
        SYS_TYPE(PremiumReward)

        std::int32_t ViewDataId = 0;
        std::shared_ptr<Platform::Logic::Resources::Resource> Reward;
    };

    BaseBattlePass() = default;
    explicit BaseBattlePass(Sys::Blank b) : Resource(b), EventVersion(0) {}

    // In any order: the world object sorts them by points.
    Sys::Array<Level> Levels;
    Sys::Array<PremiumReward> PremiumRewards;
    // The season version this pass belongs to.
    std::int32_t EventVersion = 0;
    std::shared_ptr<Common::Resources::PurchasableItemData> PremiumPurchasableItem;
    AssetRef Asset;
    AssetRef OffersHubAsset;
};

class HorrorPass final : public BaseBattlePass {
    SYS_OBJECT(HorrorPass)

public:
    HorrorPass() = default;
    explicit HorrorPass(Sys::Blank b) : BaseBattlePass(b), PremiumPointsFactor(0) {}

    std::uint32_t PremiumPointsFactor = 2;
};

class PvpArenaPass final : public BaseBattlePass {
    SYS_OBJECT(PvpArenaPass)

public:
    PvpArenaPass() = default;
    explicit PvpArenaPass(Sys::Blank b) : BaseBattlePass(b) {}
};

// A place reward of the shard hunt: places First to Last (x, y), 1-based.
struct HuntRewardData {
    SYS_TYPE(HuntRewardData)

    Sys::Vector2Int Places;
    std::shared_ptr<Common::Resources::BaseRewardData> Reward;
};

class ShardHuntPass final : public BaseBattlePass {
    SYS_OBJECT(ShardHuntPass)

public:
    ShardHuntPass() = default;
    explicit ShardHuntPass(Sys::Blank b)
        : BaseBattlePass(b), PremiumPointsFactor(0), Currency(Common::Resources::ECurrency::None)
    {
    }

    std::uint32_t PremiumPointsFactor = 2;
    // What the season's raids collect.
    Common::Resources::ECurrency Currency = Common::Resources::ECurrency::ShardHuntSoul;
    Sys::Array<HuntRewardData> Rewards;
};

} // namespace Meta::Resources


namespace Meta::Resources {

// The shard hunt's settings: one pass per season version.
class ShardHunt final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(ShardHunt)

public:
    ShardHunt() = default;
    explicit ShardHunt(Sys::Blank b) : Resource(b), ParticipantsMax(0) {}

    // The first pass of exactly that version; none otherwise.
    std::shared_ptr<ShardHuntPass> GetPass(std::int32_t version) const;

    // The group size (the offline backend's).
    std::int32_t ParticipantsMax = 0;
    Sys::Array<std::shared_ptr<ShardHuntPass>> Passes;
};

} // namespace Meta::Resources

namespace Meta::Resources {

// The cross-promotion mode's settings.
class Critterclash final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Critterclash)

public:
    Critterclash() = default;
    explicit Critterclash(Sys::Blank b) : Resource(b) {}

    // For the first act's dungeons by their index in the act: the tries that may still send events.
    Sys::Array<std::int32_t> DungeonTriesByIndex;
};

} // namespace Meta::Resources
