#pragma once
// The daily dungeon: the server puts the player into a group of their league; every member plays
// the same setup drawn from the group's seed, and when the group's time is over the members are
// ranked by how far they got and how fast. The best rise a league, the worst fall, and each
// member claims the reward of their league for rising, staying or falling. The mode also owns the
// horror pass, whose points come from its raids.
// Registered "Vorlenmark.Meta.DailyDungeon", "Vorlenmark.Meta.DailyDungeonState" (with
// "+GroupState") and "Vorlenmark.Meta.ApplyDailyDungeonRewardEvent".

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Meta/Logic/LiveOps/BattlePass.h"
#include "Meta/Logic/LiveOps/LiveOpsMode.h"
#include "Meta/Logic/LiveOps/LiveOpsState.h"
#include "Meta/Logic/Resources/ResearchItems.h"

namespace Meta {

class DailyDungeonState final : public LiveOpsStateParticipants {
    SYS_OBJECT(DailyDungeonState)

public:
    // From the server.
    struct GroupState {
        SYS_TYPE(GroupState)

        std::int32_t SeasonIdx = 0;
        // Into the data's Leagues.
        std::int32_t LeagueIdx = 0;
        std::int32_t Seed = 0;
    };
    using Placed = LiveOpsState::PlayerPlaceInfo<std::shared_ptr<ParticipantInfo>>;
    using Players = std::vector<std::pair<std::string, std::shared_ptr<ParticipantInfo>>>;

    explicit DailyDungeonState(Sys::Blank b) noexcept : LiveOpsStateParticipants(b) {}
    // The group's setup is drawn from a generator seeded with the dungeon seed.
    DailyDungeonState(Tidewell::IWorld& world, std::shared_ptr<Resources::DailyDungeon> data, std::string groupUid,
                      const GroupState& groupState);

    const std::shared_ptr<Resources::Potion>& Potion() const noexcept { return _potion; }
    const std::shared_ptr<Resources::Relic>& Relic() const noexcept { return _relic; }
    const std::vector<std::shared_ptr<Resources::Card>>& Cards() const noexcept { return _cards; }
    const std::shared_ptr<Resources::DailyDungeon>& Data() const noexcept { return _data; }
    const GroupState& State() const noexcept { return _groupState; }
    // None (with a Warning) for a league index outside the data's leagues.
    const Resources::DailyDungeon::LeagueData* LeagueData() const;

    void Refresh(const GroupState& groupState, const Participants* participants);
    // The participants ranked and placed with the data's quotas.
    std::vector<Placed> DistributeActualPlayers() const;
    // Sorts `players` (finished first, by time; then by rooms, premium, level and user id) and
    // places them.
    static std::vector<Placed> DistributePlayers(Players& players, std::uint32_t promotedPlayers, std::uint32_t demotePlayers);
    // The league's reward for the entry's promotion; none for Pending or without league data.
    std::shared_ptr<Common::Resources::BaseRewardData> GetReward(const Placed& currentPlayer) const;
    // Clears the group uid (also when it fails), ranks the group and pays the player's reward.
    // False when the player is not among the participants.
    bool ClaimReward(IVillageEnvironment& env);

private:
    std::shared_ptr<Resources::Potion> _potion;
    std::shared_ptr<Resources::Relic> _relic;
    std::vector<std::shared_ptr<Resources::Card>> _cards;
    std::shared_ptr<Resources::DailyDungeon> _data;
    GroupState _groupState;
};

class DailyDungeon final : public LiveOpsModeTyped<Resources::DailyDungeon>, public ILiveOpsMode {
    SYS_OBJECT(DailyDungeon)

public:
    explicit DailyDungeon(Sys::Blank b) noexcept : LiveOpsModeTyped(b) {}
    DailyDungeon(Tidewell::IWorld& world, std::shared_ptr<Resources::DailyDungeon> data, std::shared_ptr<IVillageEnvironment> env,
                 std::weak_ptr<IMetaDataAccessor> metaDataAccessor);

    Raid::Resources::EDungeonKind Kind() const override { return Raid::Resources::EDungeonKind::DailyDungeon; }
    std::string GroupUid() const override { return _state ? _state->GroupUid() : std::string(); }
    // The server scores the daily dungeon.
    std::uint32_t CalculateRaidScore(std::int32_t, Raid::ELeave, const Raid::Statistics&,
                                     std::span<const CardValues>,
                                     std::span<const RelicValues>,
                                     std::span<const PotionValues>) const override
    {
        return 0;
    }
    ILiveOpsMode::RaidDeck Deck() const override { return {}; }

    const std::shared_ptr<DailyDungeonState>& State() const noexcept { return _state; }
    const std::shared_ptr<DailyDungeonState>& StatePrev() const noexcept { return _statePrev; }
    const std::shared_ptr<Meta::HorrorPass>& HorrorPass() const noexcept { return _horrorPass; }
    std::uint64_t FingerPrint() const { return _state ? _state->FingerPrint() : LiveOpsStateBase::NoStateFingerPrint; }

    bool Refresh(const std::string& groupUid, const DailyDungeonState::GroupState& groupState,
                 const LiveOpsStateParticipants::Participants* participants, bool isFinished);
    std::shared_ptr<DailyDungeonState> CreateState(const std::string& groupUid, const DailyDungeonState::GroupState& groupState);
    // A raid of the current group finished: its dungeon counts the run. Ignored (with a Warning)
    // without a current state.
    void OnFinishRaid(Raid::ELeave leave);
    // Pays the previous group's reward and lets the group go.
    bool OnClaimReward();
    bool OnGiveReward(const std::shared_ptr<Resources::BaseBattlePass>& data, std::int32_t idLevel,
                      Resources::BaseBattlePass::ERewardType rewardType);
    void ToggleSeasonInfo(const SeasonInfoBrief& seasonInfo) override;
    // A pass for the season's version when the mode has none or another.
    void EnsureHorrorPass();
    // Binds the states and the pass too.
    void Initialize(std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor,
                    std::shared_ptr<Resources::DailyDungeon> data) override;

private:
    void CreateHorrorPass();

    std::shared_ptr<DailyDungeonState> _statePrev;
    std::shared_ptr<DailyDungeonState> _state;
    std::shared_ptr<Meta::HorrorPass> _horrorPass;
};

// The daily dungeon's league reward.
class ApplyDailyDungeonRewardEvent final : public ApplyRewardEvent {
    SYS_OBJECT(ApplyDailyDungeonRewardEvent)

public:
    ApplyDailyDungeonRewardEvent() = default;
    explicit ApplyDailyDungeonRewardEvent(Sys::Blank b) noexcept
        : ApplyRewardEvent(b), League(Resources::DailyDungeon::ELeague::Novice3)
    {
    }

    Resources::DailyDungeon::ELeague League = Resources::DailyDungeon::ELeague::Novice3;
};

} // namespace Meta
