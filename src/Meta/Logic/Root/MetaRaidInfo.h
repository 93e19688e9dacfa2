#pragma once
// The profile's side of a raid: the parameters the raid launcher is given (`CreateRaidParams`) and
// the record of the raid in progress (`MetaRaidInfo`): which dungeon, which act, the raid's wallet
// and statistics as the running raid last reported them, and the dungeon of the last raid, which
// outlives the finish. Registered "Vorlenmark.Meta.MetaRaidInfo".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Raid/Logic/Resources/PlayerCreationData.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Raid::Resources {
class Card;
class LootDropOptions;
class Potion;
class Relic;
class ResurrectOptions;
} // namespace Raid::Resources
namespace Meta::Resources {
class Hero;
}

namespace Meta {

class StartRaidCommand;

// What the meta client hands the raid launcher.
class CreateRaidParams {
public:
    std::int32_t Seed = 0;
    std::uint64_t FingerPrint = 0;
    std::shared_ptr<Resources::Hero> Hero;
    Raid::Resources::EDungeonKind DungeonKind = Raid::Resources::EDungeonKind::Regular;
    std::vector<std::shared_ptr<Raid::Resources::Card>> StartingCards;
    std::vector<std::shared_ptr<Raid::Resources::Relic>> ExtraRelics;
    std::vector<std::shared_ptr<Raid::Resources::Potion>> ExtraPotions;
    bool IgnoreStartingRelicAndPotions = false;
    bool IgnoreStartingEquipments = false;
    std::int32_t EncounterCounter = 0;
    std::shared_ptr<Raid::Resources::ResurrectOptions> Resurrect;
    std::shared_ptr<Raid::Resources::LootDropOptions> Drop;
    bool IsRaidLoaded = false;
    Common::Resources::ECurrency ShardHuntCurrency = Common::Resources::ECurrency::None;
    bool IsAutoRaid = false;

    // The raid player's creation flags these parameters stand for.
    Raid::EPlayerCreationFlag Flags() const noexcept;
};

class MetaRaidInfo final : public Tidewell::WorldObject {
    SYS_OBJECT(MetaRaidInfo)

public:
    using Items_t = Sys::Dictionary<Common::Resources::CurrencyEntry, std::int32_t>;

    explicit MetaRaidInfo(Sys::Blank b) noexcept;
    explicit MetaRaidInfo(Tidewell::IWorld& world);
    ~MetaRaidInfo() override;

    Raid::Resources::EDungeonKind RaidPendingKind() const noexcept { return _dungeonKind; }
    const std::shared_ptr<Resources::Dungeon>& RaidPending() const noexcept { return _dungeon; }
    const std::string& RaidId() const noexcept { return _raidId; }
    std::uint64_t RaidFingerPrint() const noexcept { return _fingerPrint; }
    const std::shared_ptr<Resources::Act>& ActPending() const noexcept { return _act; }
    const std::shared_ptr<Resources::Dungeon>& LastRaid() const noexcept { return _dungeonLast; }
    // Empty while the raid has reported nothing.
    const Items_t& RaidItems() const noexcept { return _raidItems; }
    const Raid::Statistics& RaidStats() const noexcept { return _stats; }
    bool IsRaidItemsExpanded() const noexcept { return _isRaidItemsExpanded; }
    // A raid is in progress.
    bool WasRaid() const noexcept { return _dungeon != nullptr; }

    void OnStartRaid(const StartRaidCommand& cmd, std::shared_ptr<Resources::Act> actData);
    // Forgets the raid in progress; the last raid's dungeon stays.
    void OnFinishRaid();
    bool OnUpdateRaidWallet(const Items_t& items);
    bool OnUpdateRaidStats(const Raid::Statistics& stats);
    // Once per raid, a factor of at least 1: every amount but shard-hunt points becomes the
    // ceiling of amount x factor in single precision. False without a raid in progress.
    bool IncreaseRaidReward(float expandCoeff);
    // Zero when no raid is in progress or its dungeon belongs to no act.
    Resources::ActDungeon::EStars CalculateCurrentStars(Raid::ELeave leaveType) const;

private:
    std::shared_ptr<Resources::Act> _act;
    Raid::Resources::EDungeonKind _dungeonKind = Raid::Resources::EDungeonKind::None;
    std::shared_ptr<Resources::Dungeon> _dungeon;
    std::string _raidId;
    std::uint64_t _fingerPrint = 0;
    std::shared_ptr<Resources::Dungeon> _dungeonLast;
    Items_t _raidItems;
    Raid::Statistics _stats;
    bool _isRaidItemsExpanded = false;
};

} // namespace Meta
