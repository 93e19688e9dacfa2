#pragma once
// The cross-promotion mode: while a partner game's season runs, some raids register events with
// the partner's service and the player earns promo codes up to a total. The service and the codes
// are the backend's; the profile mirrors the player's counters, remembers a refusal and decides
// whether a raid may send events.
// Registered "Vorlenmark.Meta.Critterclash" and "Vorlenmark.Meta.CritterclashState" (with
// "+GroupState").

#include <cstdint>
#include <memory>
#include <string>

#include "Meta/Logic/LiveOps/LiveOpsMode.h"
#include "Meta/Logic/LiveOps/LiveOpsState.h"
#include "Meta/Logic/Resources/BattlePassData.h"

namespace Meta::Resources {
class Act;
}

namespace Meta {

class Root;

// No dungeon and no participants: only the player's counters.
class CritterclashState final : public LiveOpsStateBase {
    SYS_OBJECT(CritterclashState)

public:
    struct GroupState {
        SYS_TYPE(GroupState)

        std::int32_t SeasonIdx = 0;
        std::int32_t EventsCurrent = 0;
        std::int32_t EventsTotal = 0;
        std::int32_t PromoCodesCurrent = 0;
        std::int32_t PromoCodesTotal = 0;
        bool HasCode = false;
    };

    explicit CritterclashState(Sys::Blank b) noexcept : LiveOpsStateBase(b) {}
    CritterclashState(Tidewell::IWorld& world, std::string groupUid, const GroupState& groupState);

    const GroupState& Value() const noexcept { return _groupState; }
    void Refresh(const GroupState& groupState);

private:
    GroupState _groupState;
};

class Critterclash final : public LiveOpsModeTyped<Resources::Critterclash> {
    SYS_OBJECT(Critterclash)

public:
    explicit Critterclash(Sys::Blank b) noexcept : LiveOpsModeTyped(b), _wasRefuse(false) {}
    Critterclash(Tidewell::IWorld& world, std::shared_ptr<Resources::Critterclash> data, std::shared_ptr<IVillageEnvironment> env,
                 std::weak_ptr<IMetaDataAccessor> metaDataAccessor);

    Raid::Resources::EDungeonKind Kind() const override { return Raid::Resources::EDungeonKind::Critterclash; }
    const std::shared_ptr<CritterclashState>& State() const noexcept { return _state; }
    const std::shared_ptr<CritterclashState>& StatePrev() const noexcept { return _statePrev; }
    std::string GroupUid() const { return _state ? _state->GroupUid() : std::string(); }
    bool WasRefuse() const noexcept { return _wasRefuse; }

    bool Refresh(const std::string& groupUid, const CritterclashState::GroupState& groupState, bool isFinished);
    std::shared_ptr<CritterclashState> CreateState(const std::string& groupUid, const CritterclashState::GroupState& groupState);
    // Permanent for the mode.
    bool OnRefuse();
    // False for no dungeon or one outside the acts.
    bool CanSendEvents(const Root& root, const std::shared_ptr<DungeonBase>& dungeon, Raid::Resources::EDungeonKind dungeonKind) const;
    // While the season runs and the counters leave room: the daily dungeon always; regular raids
    // of later acts always, of the first act within the tries table.
    bool CanSendEvents(const Root& root, const std::shared_ptr<Resources::Act>& actData,
                       const std::shared_ptr<Resources::Dungeon>& dungeonData, Raid::Resources::EDungeonKind dungeonKind) const;

private:
    std::shared_ptr<CritterclashState> _statePrev;
    std::shared_ptr<CritterclashState> _state;
    bool _wasRefuse = false;
};

} // namespace Meta
