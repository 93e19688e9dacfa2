#pragma once
// The PvP arena mode: the player fights raids against other players' stored decks with an attack
// deck and defends with a defense deck. The mode mirrors the season group the server reports,
// keeps the fight in progress and its result (score change, keys, the place it would give in the
// day group), pays the day reward and the league chests, and owns the arena's battle pass.
// Registered "Vorlenmark.Meta.PvpArena" (with "+RaidState"), "Vorlenmark.Meta.PvpArenaUpdatedEvent",
// "Vorlenmark.Meta.ApplyPvpArenaRewardEvent" and "Vorlenmark.Meta.ApplyPvpArenaChestEvent".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Meta/Logic/LiveOps/BattlePass.h"
#include "Meta/Logic/LiveOps/LiveOpsMode.h"
#include "Meta/Logic/LiveOps/PvpArenaState.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/StartingEquip/StartingEquip.h"

namespace Meta {

class PvpArena final : public LiveOpsModeTyped<Resources::PvpArena>, public ILiveOpsMode {
    SYS_OBJECT(PvpArena)

public:
    using EPromote = LiveOpsState::EPromote;
    using ParticipantInfoPvp = PvpArenaState::ParticipantInfoPvp;

    // The fight in progress, or the last finished one.
    struct RaidState {
        SYS_TYPE(RaidState)

        bool HasResult = false;
        std::uint32_t PlayerStartScore = 0;
        Meta::EnemyInfo EnemyInfo;
        std::uint32_t DeltaKeys = 0;
        Raid::ELeave LeaveType{};
        std::string BattleId;
        std::int32_t PlayerLeagueIdx = 0;
        std::int32_t DeltaScore = 0;
        // 0-based place in the day group.
        std::int32_t PlayerPosition = 0;
        std::int32_t PlayersCount = 0;
        EPromote PlayerPromote = EPromote::Pending;
    };

    explicit PvpArena(Sys::Blank b) noexcept : LiveOpsModeTyped(b), _lastSeason(0), _hasDayResult(false) {}
    // Both starting-equipment sets start empty.
    PvpArena(Tidewell::IWorld& world, std::shared_ptr<Resources::PvpArena> data, std::shared_ptr<IVillageEnvironment> env,
             std::weak_ptr<IMetaDataAccessor> metaDataAccessor);

    Raid::Resources::EDungeonKind Kind() const override { return Raid::Resources::EDungeonKind::PvpArena; }
    std::string GroupUid() const override { return _state ? _state->GroupUid() : std::string(); }
    // What the local meta client reports with a finished fight: 1 for a win, else 0.
    std::uint32_t CalculateRaidScore(std::int32_t healthPlayer, Raid::ELeave leaveType, const Raid::Statistics& stats,
                                     std::span<const CardValues> cards,
                                     std::span<const RelicValues> relics,
                                     std::span<const PotionValues> potions) const override;
    // The attack deck.
    ILiveOpsMode::RaidDeck Deck() const override;
    ILiveOpsMode::RaidDeck DefenseDeck() const;
    Sys::Array<DeckItem> PrepareDeckBrief(std::span<const std::shared_ptr<Raid::Resources::RarityItem>> items) const;

    // Binds the pass too.
    void Initialize(std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor,
                    std::shared_ptr<Resources::PvpArena> data) override;

    const std::shared_ptr<PvpArenaState>& State() const noexcept { return _state; }
    const std::shared_ptr<PvpArenaState>& StatePrev() const noexcept { return _statePrev; }
    std::uint64_t FingerPrint() const { return _state ? _state->FingerPrint() : LiveOpsStateBase::NoStateFingerPrint; }
    bool HasRaidResults() const noexcept { return _raidState.HasResult; }
    bool HasDayResult() const noexcept { return _state && _hasDayResult; }
    const std::shared_ptr<StartingEquip>& AttackStartingEquip() const noexcept { return _attackStartingEquip; }
    const std::shared_ptr<StartingEquip>& DefenseStartingEquip() const noexcept { return _defenseStartingEquip; }
    const std::shared_ptr<PvpArenaPass>& BattlePass() const noexcept { return _battlePass; }
    const RaidState& CurrentRaidState() const noexcept { return _raidState; }
    std::int32_t LastSeason() const noexcept { return _lastSeason; }
    // The level of the current state's season; none without a state.
    std::shared_ptr<Raid::Resources::LevelGenerationOptions> LevelCurrent() const;
    // The player as the backend sees them; none without a current state.
    std::shared_ptr<ParticipantInfoPvp> CurrentUser() const;

    // One backend refresh. The user id is the root's; the state's own standing arrives in the
    // group state, so the refresh needs no lookup by it.
    bool Refresh(const std::string& groupUid, const std::string& userUid, const PvpArenaState::GroupState& groupState,
                 const PvpArenaState::Participants* participants, bool isFull, bool isFinished);
    std::shared_ptr<PvpArenaState> CreateState(const std::string& groupUid, const PvpArenaState::GroupState& groupState);
    // Into the current state when its uid matches, else the previous one; false when neither does.
    bool RefreshTop(const std::string& groupUid, const PvpArenaState::Participants* participantsTop, bool isFull);
    void ToggleSeasonInfo(const SeasonInfoBrief& seasonInfo) override;
    // After creation and after every load: the season's pass, its cap and log mark, the premium's
    // energy, and the hero's starting cards in empty decks.
    void EnsureState();

    // Ignored (with a Warning) without a current state.
    void OnStartRaid(const Meta::EnemyInfo& enemyInfo);
    // Ignored (with a Warning) without a current state; without a current day the place fields
    // keep their values from the start.
    void OnFinishRaid(Raid::ELeave leave);
    bool ClearRaidResults();
    bool ClaimDailyReward();
    bool OnClaimChestReward(std::int32_t leagueIndex, const PvpArenaState::ApplyRewardFunc& applyReward);
    bool OnGiveReward(std::int32_t idLevel, Resources::BaseBattlePass::ERewardType rewardType);
    // Raises the arena energy maximum and buys the pass premium; false when already bought.
    bool BuyBattlePassPremium();
    void ResetBattlePassPremium();
    // The after-load repair of both decks against their configurations and the banned items.
    void CheckItems();

    static std::int32_t CalculateRaidScore(Raid::ELeave leaveType, const Resources::PvpArena& data, std::int32_t playerLeagueIdx,
                                           std::int32_t enemyLeagueIdx, bool isAttackDeck)
    {
        return data.CalculateRaidScore(leaveType, playerLeagueIdx, enemyLeagueIdx, isAttackDeck);
    }
    // The deck's resources that are a T and pass the filter (all without one), each with its
    // upgrade (a later pair wins); none when nothing passes.
    template <class T>
    static std::optional<Sys::Dictionary<std::shared_ptr<T>, std::uint32_t>> FilterDeckItems(
        const ILiveOpsMode::RaidDeck& items, const std::function<bool(const T&)>& filterFunc = {})
    {
        Sys::Dictionary<std::shared_ptr<T>, std::uint32_t> result;
        for (const auto& [item, upgrade] : items) {
            auto typed = std::dynamic_pointer_cast<T>(item);
            if (typed && (!filterFunc || filterFunc(*typed)))
                result.Set(std::move(typed), upgrade);
        }
        if (result.Count() == 0)
            return std::nullopt;
        return result;
    }

private:
    void OnRefreshState(PvpArenaState& state);
    void CreateBattlePass();
    // The cap follows the league of the ladder entry at the state's own league index.
    void UpdatePassLeague(const PvpArenaState& state);
    void PrepareStartingEquip(StartingEquip& equip);

    std::shared_ptr<PvpArenaState> _statePrev;
    std::shared_ptr<PvpArenaState> _state;
    std::shared_ptr<StartingEquip> _attackStartingEquip;
    std::shared_ptr<StartingEquip> _defenseStartingEquip;
    std::shared_ptr<PvpArenaPass> _battlePass;
    RaidState _raidState;
    // The season index last toggled in.
    std::int32_t _lastSeason = 0;
    // A finished day's result waits to be claimed.
    bool _hasDayResult = false;
};

// PvP fight results and chest claims.
class PvpArenaUpdatedEvent final : public MetaEvent {
    SYS_OBJECT(PvpArenaUpdatedEvent)

public:
    PvpArenaUpdatedEvent() = default;
    explicit PvpArenaUpdatedEvent(Sys::Blank b) noexcept : MetaEvent(b) {}
};

// The arena's day reward.
class ApplyPvpArenaRewardEvent final : public ApplyRewardEvent {
    SYS_OBJECT(ApplyPvpArenaRewardEvent)

public:
    ApplyPvpArenaRewardEvent() = default;
    explicit ApplyPvpArenaRewardEvent(Sys::Blank b) noexcept : ApplyRewardEvent(b), League(Resources::PvpArena::ELeague::Newbie) {}

    Resources::PvpArena::ELeague League = Resources::PvpArena::ELeague::Newbie;
};

// A league chest of the arena.
class ApplyPvpArenaChestEvent final : public ApplyRewardEvent {
    SYS_OBJECT(ApplyPvpArenaChestEvent)

public:
    ApplyPvpArenaChestEvent() = default;
    explicit ApplyPvpArenaChestEvent(Sys::Blank b) noexcept : ApplyRewardEvent(b) {}
};

} // namespace Meta
