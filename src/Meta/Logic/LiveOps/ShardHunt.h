#pragma once
// The shard hunt: during a season raids drop the season's pass currency, the server adds what
// each player collects to their score in a group, and at the end each place range of the ranking
// receives a reward. What the player collects also fills the season's battle pass; passes of
// past seasons stay until their reached rewards are given.
// Registered "Vorlenmark.Meta.ShardHunt", "Vorlenmark.Meta.ShardHuntState" (with "+GroupState")
// and "Vorlenmark.Meta.ApplyShardHuntRewardEvent".

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Meta/Logic/LiveOps/BattlePass.h"
#include "Meta/Logic/LiveOps/LiveOpsMode.h"
#include "Meta/Logic/LiveOps/LiveOpsState.h"
#include "Meta/Logic/Resources/BattlePassData.h"

namespace Meta {

class ShardHuntState final : public LiveOpsStateParticipants {
    SYS_OBJECT(ShardHuntState)

public:
    struct GroupState {
        SYS_TYPE(GroupState)

        std::int32_t SeasonIdx = 0;
    };
    struct PlayerPlaceInfo {
        std::string UserId;
        // From 1; no shared places.
        std::int32_t Place = 0;
        std::shared_ptr<ParticipantInfo> Data;
    };

    explicit ShardHuntState(Sys::Blank b) noexcept : LiveOpsStateParticipants(b) {}
    ShardHuntState(Tidewell::IWorld& world, std::shared_ptr<Resources::ShardHuntPass> data, std::string groupUid,
                   const GroupState& groupState, std::shared_ptr<IVillageEnvironment> env);

    const GroupState& State() const noexcept { return _groupState; }
    const std::shared_ptr<Resources::ShardHuntPass>& DataPass() const noexcept { return _data; }
    Common::Resources::ECurrency Currency() const noexcept
    {
        return _data ? _data->Currency : Common::Resources::ECurrency::None;
    }
    void Initialize(std::shared_ptr<IVillageEnvironment> env) { _env = std::move(env); }

    // The player's score gain (new minus old) goes to the pass as raid points.
    void Refresh(const GroupState& groupState, const Participants* participants, ShardHuntPass* pass);
    // By score, highest first; equal scores keep the server's order.
    std::vector<PlayerPlaceInfo> DistributePlayers() const;
    // The reward of the first place range holding the place; none outside every range.
    std::shared_ptr<Common::Resources::BaseRewardData> GetReward(const PlayerPlaceInfo& currentPlayer) const;
    // Clears the group uid (also when it fails); false when the player is not in the group.
    bool ClaimReward();

private:
    std::uint32_t ScoreOf(const Participants& participants) const;

    GroupState _groupState;
    std::shared_ptr<Resources::ShardHuntPass> _data;
    std::shared_ptr<IVillageEnvironment> _env;
};

class ShardHunt final : public LiveOpsModeTyped<Resources::ShardHunt> {
    SYS_OBJECT(ShardHunt)

public:
    using Passes = Sys::Dictionary<std::shared_ptr<Resources::ShardHuntPass>, std::shared_ptr<ShardHuntPass>>;
    // Points into the current level, points the level spans, the current level index.
    struct RaidInfo {
        std::uint32_t Points = 0;
        std::uint32_t LevelPoints = 0;
        std::uint32_t Level = 0;
        bool operator==(const RaidInfo&) const = default;
    };

    explicit ShardHunt(Sys::Blank b) noexcept : LiveOpsModeTyped(b) {}
    ShardHunt(Tidewell::IWorld& world, std::shared_ptr<Resources::ShardHunt> data, std::shared_ptr<IVillageEnvironment> env,
              std::weak_ptr<IMetaDataAccessor> metaDataAccessor);

    Raid::Resources::EDungeonKind Kind() const override { return Raid::Resources::EDungeonKind::ShardHunt; }
    // Binds the kept passes and states too.
    void Initialize(std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor,
                    std::shared_ptr<Resources::ShardHunt> data) override;

    const std::shared_ptr<ShardHuntState>& State() const noexcept { return _state; }
    const std::shared_ptr<ShardHuntState>& StatePrev() const noexcept { return _statePrev; }
    const Passes& AllPasses() const noexcept { return _passes; }
    std::shared_ptr<ShardHuntPass> GetPass(const ShardHuntState* state) const;
    std::shared_ptr<ShardHuntPass> ShardHuntPassCurrent() const { return GetPass(_state.get()); }
    // The currency of the season version's pass; None without one.
    Common::Resources::ECurrency CurrencyCurrent() const;
    bool HaveCurrentPassData() const { return CurrencyCurrent() != Common::Resources::ECurrency::None; }

    bool Refresh(const std::string& groupUid, const ShardHuntState::GroupState& groupState,
                 const LiveOpsStateParticipants::Participants* participants, bool isFinished);
    // None when the season version has no pass data.
    std::shared_ptr<ShardHuntState> CreateState(const std::string& groupUid, const ShardHuntState::GroupState& groupState);
    std::shared_ptr<ShardHuntPass> EnsurePass(const std::shared_ptr<Resources::ShardHuntPass>& dataPass);
    std::shared_ptr<ShardHuntPass> EnsurePass(std::int32_t version);
    bool OnClaimReward();
    bool OnGiveReward(const std::shared_ptr<Resources::BaseBattlePass>& data, std::int32_t idLevel,
                      Resources::BaseBattlePass::ERewardType rewardType);
    bool BuyPremium(const std::shared_ptr<Resources::BaseBattlePass>& data);
    bool IsPremiumPurchased(const std::shared_ptr<Resources::BaseBattlePass>& data) const;
    // Past seasons' passes give what was reached, then go once nothing is left to collect.
    void ToggleSeasonInfo(const SeasonInfoBrief& seasonInfo) override;
    // What a raid shows of the pass with `addedPoints` collected so far.
    bool GetShardHuntInfoForRaid(std::uint32_t addedPoints, RaidInfo& info) const;

private:
    std::shared_ptr<ShardHuntPass> Find(const std::shared_ptr<Resources::BaseBattlePass>& data) const;
    void CheckPasses();

    std::shared_ptr<ShardHuntState> _statePrev;
    std::shared_ptr<ShardHuntState> _state;
    Passes _passes;
};

// The shard hunt's place reward.
class ApplyShardHuntRewardEvent final : public ApplyRewardEvent {
    SYS_OBJECT(ApplyShardHuntRewardEvent)

public:
    ApplyShardHuntRewardEvent() = default;
    explicit ApplyShardHuntRewardEvent(Sys::Blank b) noexcept : ApplyRewardEvent(b) {}
};

} // namespace Meta
