#pragma once
// The live-ops backends as the meta client holds them: one optional backend per mode and the
// feature configuration they share. The client fills the bundle when the backends start and
// empties it with Dispose when they stop; panels reach it through IMetaRoot::Events.
//
// A backend exchanges the mode's requests and results with its server and hands what it learns
// to the meta world through the mode's client (IMetaRoot.h); here are only the calls the meta
// client makes of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Meta/Logic/LiveOps/LiveOpsMode.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Meta::LiveOps {

// The feature settings of the live-ops modes, as the server publishes them.
class IFeatureConfig {
public:
    using ItemsHandler = std::function<void(const nlohmann::json& items)>;
    using HandlerId = std::uint64_t;

    virtual ~IFeatureConfig() = default;
    // A JSON object.
    virtual nlohmann::json Items() const = 0;
    // Raised with the new object whenever the settings change.
    virtual HandlerId SubscribeChanges(ItemsHandler handler) = 0;
    virtual void UnsubscribeChanges(HandlerId id) = 0;
    virtual void Destroy() = 0;
};

class ILiveOpsModeBackend {
public:
    using Loot = Sys::Dictionary<Common::Resources::CurrencyEntry, std::int32_t>;

    virtual ~ILiveOpsModeBackend() = default;
    virtual Sys::Task<bool> Join() = 0;
    // The finished raid of the mode, with the score its rules gave it and the deck it imposed.
    virtual Sys::Task<bool> FinishRaid(Raid::ELeave leaveType, std::string raidId, Raid::Statistics stats,
                                       std::uint32_t score, ILiveOpsMode::RaidDeck deck, Loot loot) = 0;
    virtual void Dispose() = 0;
};

class IDailyDungeonBackend : public ILiveOpsModeBackend {};
class IDragonHeartBackend : public ILiveOpsModeBackend {};
class IPvpArenaBackend : public ILiveOpsModeBackend {};
class ICritterclashBackend : public ILiveOpsModeBackend {};
class IShardHuntBackend : public ILiveOpsModeBackend {};

// Each field may be empty: a mode switched off or not available.
struct Events {
    std::shared_ptr<IFeatureConfig> Features;
    std::shared_ptr<IDailyDungeonBackend> DailyDungeon;
    std::shared_ptr<IDragonHeartBackend> DragonHeart;
    std::shared_ptr<IPvpArenaBackend> PvpArena;
    std::shared_ptr<ICritterclashBackend> Critterclash;
    std::shared_ptr<IShardHuntBackend> ShardHunt;

    // The present backends: daily dungeon, dragon heart, PvP arena, cross-promotion, shard hunt.
    std::vector<std::shared_ptr<ILiveOpsModeBackend>> ActiveModes() const;
    // Destroys the features and disposes of every active backend in order, then clears the six
    // fields; the first error of any of them is passed on after that.
    void Dispose();
};

} // namespace Meta::LiveOps
