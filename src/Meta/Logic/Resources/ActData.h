#pragma once
// The data of the story campaign: dungeons a raid can start in, the dungeons of an act with their
// nexters (the dungeons a win opens) and star rewards, and the acts themselves. Read-only game data.
// Registered "Vorlenmark.Meta.Resources.Dungeon", "...ActDungeon" (with "+StarInfo", "+EStars")
// and "...Act".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Common/Logic/Rewards/RewardData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Raid/Logic/Resources/RaidResourcesFwd.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {
struct Statistics;
enum class ELeave : std::int32_t;
} // namespace Raid

namespace Meta::Resources {

class StartingEquip;

class Dungeon : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Dungeon)

public:
    Dungeon();
    explicit Dungeon(Sys::Blank b);
    ~Dungeon() override;

    // The number of levels.
    std::int32_t Depth() const noexcept { return static_cast<std::int32_t>(Levels.size()); }
    // The entry costs of every level but the first.
    std::int32_t EnergyCostTransfer() const noexcept;

    // Handed unchanged to the raid's dungeon information.
    std::string Silver;
    float ResurrectPriceMod = 1;
    float EnchantmentRerollPriceMod = 1;
    float HexRerollPriceMod = 1;
    // Energy of the dungeon's kind spent per automatic run.
    std::int32_t EnergyCostMax = 1;
    Common::Resources::EBackground Background = Common::Resources::EBackground::Dungeon;
    // The pool the dungeon is paid from.
    Common::Resources::ECurrency EnergyType = Common::Resources::ECurrency::Energy;
    Common::Resources::EEncounterCounterType EncounterCounterType = Common::Resources::EEncounterCounterType::Player;
    Sys::Array<std::shared_ptr<Raid::Resources::LevelGenerationOptions>> Levels;
    AssetRef Asset;
    // The analytics event sent when a raid here ends; empty for none.
    std::string ConversionEvent;
    std::shared_ptr<Resources::StartingEquip> StartingEquip;
    std::int32_t RecommendedDragonPower = 0;
};

class ActDungeon final : public Dungeon {
    SYS_OBJECT(ActDungeon)

public:
    // One is 0, not 1: comparisons of stars compare these values.
    enum class EStars : std::int32_t { Zero = -1, One = 0, Two = 1, Three = 2 };
    friend SYS_TYPE_OF(EStars);

    struct StarInfo {
        SYS_TYPE(StarInfo)

        EStars Stars = EStars::One;
        Common::Resources::CurrencyReward Reward;
    };

    ActDungeon() = default;
    explicit ActDungeon(Sys::Blank b) : Dungeon(b), MaxDeathForMaxStar(0) {}

    // Zero unless the run cleared the dungeon; a full clear of every room gives Three within the
    // death limit, else Two; a full clear that left rooms gives One.
    EStars CalculateStars(Raid::ELeave leaveType, const Raid::Statistics& stats) const;
    // The rewards of the entries of that star, in data order.
    std::vector<Common::Resources::CurrencyReward> GetRewardsByStar(EStars stars) const;

    // Opened when this one is won; entries may be empty.
    Sys::Array<std::shared_ptr<ActDungeon>> Nexters;
    std::int32_t MaxDeathForMaxStar = 0;
    Sys::Array<StarInfo> Stars;
};

class Act final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Act)

public:
    Act() = default;
    explicit Act(Sys::Blank b) : Resource(b), IsEnabled(false), IsUnlockedOnStart(false), HasTutorial(false) {}

    // The act dungeon whose nexters hold `dungeon`, depth first from the entry. The data is meant
    // to have no loops; one that loops is searched once per dungeon, with a Warning naming the act.
    std::shared_ptr<ActDungeon> FindDungeonParent(const ActDungeon* dungeon) const;

    std::shared_ptr<ActDungeon> Entry;
    AssetRef UiData;
    bool IsEnabled = false;
    bool IsUnlockedOnStart = false;
    bool HasTutorial = false;
    Sys::Array<std::shared_ptr<Act>> NextActs;
};

} // namespace Meta::Resources
