#pragma once
// The meta world commands of the live-ops modes: the backends' group refreshes, the season toggle,
// the claims and the battle-pass rewards. Plain records; the root's handlers live with the modes
// (RootLiveOps.cpp). Registered "Vorlenmark.Meta.<Class>", the refresh base as
// "Vorlenmark.Meta.RefreshLiveOpsStateCommand`2[T,P]".

#include <cstdint>
#include <memory>
#include <string>

#include "Meta/Logic/LiveOps/Critterclash.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/LiveOps/DragonHeart.h"
#include "Meta/Logic/LiveOps/LiveOpsMode.h"
#include "Meta/Logic/LiveOps/LiveOpsState.h"
#include "Meta/Logic/LiveOps/ShardHunt.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Meta {

// One backend refresh of a mode's group. The participants travel as a dictionary, which is never
// null here: an empty one means the backend sent none, and the state keeps the participants it
// holds.
template <class T, class P>
class RefreshLiveOpsStateCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(RefreshLiveOpsStateCommand)

public:
    RefreshLiveOpsStateCommand() = default;
    explicit RefreshLiveOpsStateCommand(Sys::Blank b) noexcept : WorldCommand(b), IsFinished(false) {}

    // The group the player is in.
    std::string GroupUid;
    T State{};
    Sys::Dictionary<std::string, std::shared_ptr<P>> Participants;
    // The season has ended for this group.
    bool IsFinished = false;
};

template <class T, class P>
const Sys::TypeInfo& RefreshLiveOpsStateCommand<T, P>::SysStaticType()
{
    return Sys::TemplateRegistration<RefreshLiveOpsStateCommand>();
}
template <class T, class P>
void RefreshLiveOpsStateCommand<T, P>::SysDescribe(Sys::TypeBuilder<RefreshLiveOpsStateCommand>& t)
{
    t.template Generic<T, P>("Vorlenmark.Meta.RefreshLiveOpsStateCommand`2").Module("Meta.Logic").template Base<Tidewell::WorldCommand>();
    t.Field("GroupUid", &RefreshLiveOpsStateCommand::GroupUid);
    t.Field("State", &RefreshLiveOpsStateCommand::State);
    t.Field("Participants", &RefreshLiveOpsStateCommand::Participants);
    t.Field("IsFinished", &RefreshLiveOpsStateCommand::IsFinished);
}

class RefreshDailyDungeonStateCommand final
    : public RefreshLiveOpsStateCommand<DailyDungeonState::GroupState, LiveOpsState::ParticipantInfo> {
    SYS_OBJECT(RefreshDailyDungeonStateCommand)

public:
    RefreshDailyDungeonStateCommand() = default;
    explicit RefreshDailyDungeonStateCommand(Sys::Blank b) noexcept : RefreshLiveOpsStateCommand(b) {}
};

class ClaimDailyDungeonRewardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ClaimDailyDungeonRewardCommand)

public:
    ClaimDailyDungeonRewardCommand() = default;
    explicit ClaimDailyDungeonRewardCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
};

class RefreshDragonHeartStateCommand final
    : public RefreshLiveOpsStateCommand<DragonHeartState::GroupState, LiveOpsState::ParticipantInfo> {
    SYS_OBJECT(RefreshDragonHeartStateCommand)

public:
    RefreshDragonHeartStateCommand() = default;
    explicit RefreshDragonHeartStateCommand(Sys::Blank b) noexcept : RefreshLiveOpsStateCommand(b) {}
};

// One dragon-heart room's reward, or every open room's with RoomId all ones.
class ClaimDragonHeartReward final : public Tidewell::WorldCommand {
    SYS_OBJECT(ClaimDragonHeartReward)

public:
    ClaimDragonHeartReward() = default;
    explicit ClaimDragonHeartReward(Sys::Blank b) noexcept : WorldCommand(b), SeasonId(0), RoomId(0) {}

    std::int32_t SeasonId = 0;
    std::uint32_t RoomId = 0;
};

// Forgets the dragon heart's previous season state once it has been seen.
class ClearDragonHeartPrevStateCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ClearDragonHeartPrevStateCommand)

public:
    ClearDragonHeartPrevStateCommand() = default;
    explicit ClearDragonHeartPrevStateCommand(Sys::Blank b) noexcept : WorldCommand(b), SeasonId(0) {}

    std::int32_t SeasonId = 0;
};

class RefreshShardHuntStateCommand final
    : public RefreshLiveOpsStateCommand<ShardHuntState::GroupState, LiveOpsState::ParticipantInfo> {
    SYS_OBJECT(RefreshShardHuntStateCommand)

public:
    RefreshShardHuntStateCommand() = default;
    explicit RefreshShardHuntStateCommand(Sys::Blank b) noexcept : RefreshLiveOpsStateCommand(b) {}
};

class ClaimShardHuntRewardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ClaimShardHuntRewardCommand)

public:
    ClaimShardHuntRewardCommand() = default;
    explicit ClaimShardHuntRewardCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
};

// The participants it may carry are not used: the mode mirrors only the player's counters.
class RefreshCritterclashStateCommand final
    : public RefreshLiveOpsStateCommand<CritterclashState::GroupState, LiveOpsState::ParticipantInfo> {
    SYS_OBJECT(RefreshCritterclashStateCommand)

public:
    RefreshCritterclashStateCommand() = default;
    explicit RefreshCritterclashStateCommand(Sys::Blank b) noexcept : RefreshLiveOpsStateCommand(b) {}
};

class RefuseCritterclashCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(RefuseCritterclashCommand)

public:
    RefuseCritterclashCommand() = default;
    explicit RefuseCritterclashCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
};

// One battle-pass level reward, handed to the mode whose pass the data is.
class GiveBattlePassRewardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(GiveBattlePassRewardCommand)

public:
    GiveBattlePassRewardCommand() = default;
    explicit GiveBattlePassRewardCommand(Sys::Blank b) noexcept
        : WorldCommand(b), Id(0), Type(Resources::BaseBattlePass::ERewardType::Simple)
    {
    }

    std::int32_t Id = 0;
    Resources::BaseBattlePass::ERewardType Type = Resources::BaseBattlePass::ERewardType::Simple;
    std::shared_ptr<Resources::BaseBattlePass> Data;
};

// Sets a mode's season information.
class ToggleLiveOpsCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ToggleLiveOpsCommand)

public:
    ToggleLiveOpsCommand() = default;
    explicit ToggleLiveOpsCommand(Sys::Blank b) noexcept : WorldCommand(b), Kind(Raid::Resources::EDungeonKind::None) {}

    Raid::Resources::EDungeonKind Kind = Raid::Resources::EDungeonKind::None;
    LiveOpsMode::SeasonInfoBrief Info;
};

} // namespace Meta
