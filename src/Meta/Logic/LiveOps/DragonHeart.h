#pragma once
// The dragon heart: a seasonal endurance dungeon. The player goes as deep as possible into the
// season's dungeon with a deck of starting equipment; each room reached for the first time opens
// that room's reward; a run may be left to the village and continued later; the best score of the
// season goes to the server, which ranks the group. The mode also unlocks the season's two special
// offers after the first run and decides whether they are active.
// Registered "Vorlenmark.Meta.DragonHeart", "Vorlenmark.Meta.DragonHeartState" (with
// "+GroupState") and "Vorlenmark.Meta.ApplyDragonHeartRewardEvent".

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Meta/Logic/Base/MetaDataAccessor.h"
#include "Meta/Logic/LiveOps/LiveOpsMode.h"
#include "Meta/Logic/LiveOps/LiveOpsState.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Shared/Base/Sys/Types/Box.h"

namespace Meta {

class StartingEquip;

class DragonHeartState final : public LiveOpsStateParticipants {
    SYS_OBJECT(DragonHeartState)

public:
    // From the server.
    struct GroupState {
        SYS_TYPE(GroupState)

        std::int32_t SeasonIdx = 0;
        std::int32_t Seed = 0;
    };

    explicit DragonHeartState(Sys::Blank b) noexcept;
    DragonHeartState(Tidewell::IWorld& world, std::string groupUid, const GroupState& groupState,
                     const std::shared_ptr<Resources::DragonHeart>& data, std::int32_t cardsSlotsUnlocked);
    ~DragonHeartState() override;

    const GroupState& State() const noexcept { return _groupState; }
    const Sys::Array<std::shared_ptr<Raid::PlayerCardEntry>>& Cards() const noexcept { return _cards; }
    const Sys::Array<std::shared_ptr<Raid::PlayerRelicEntry>>& Relics() const noexcept { return _relics; }
    const Sys::Array<std::shared_ptr<Raid::PlayerPotionEntry>>& Potions() const noexcept { return _potions; }
    const std::vector<std::uint32_t>& TakenRewards() const noexcept { return _takenRewards; }
    // Rooms explored by the run left to the village; 0 without one.
    std::int32_t EncounterCounter() const noexcept { return _encounterCounter; }
    // The most rooms explored in one run this season.
    std::uint32_t RoomsExploredMax() const noexcept { return static_cast<std::uint32_t>(_roomsMax); }
    std::uint32_t BestScore() const noexcept { return static_cast<std::uint32_t>(_bestScore); }
    // The card slots the player had when the state was made.
    std::int32_t CardSlotsUnlockedOnStart() const noexcept { return _cardsSlotsUnlocked; }

    void Refresh(const GroupState& groupState, const Participants* participants);
    // A run of this group ended: a run left to the village keeps its deck and rooms to be
    // continued; any other end clears them. The best rooms and score only grow.
    void OnFinishRaid(Raid::ELeave leave, const Raid::Statistics& stats, std::uint32_t raidScore,
                      std::span<const std::shared_ptr<Raid::PlayerCardEntry>> cards,
                      std::span<const std::shared_ptr<Raid::PlayerRelicEntry>> relics,
                      std::span<const std::shared_ptr<Raid::PlayerPotionEntry>> potions);
    bool IsRewardTaken(std::uint32_t roomId) const;
    void OnClaimReward(std::uint32_t roomId);
    // Rooms below the deepest run, not taken, that have a reward.
    std::int32_t CountUnclaimedRewards(const Resources::DragonHeart& data) const;
    bool HasUnclaimedRewards(const Resources::DragonHeart& data) const { return CountUnclaimedRewards(data) > 0; }
    // BannedCardsCount cards drawn from the pool with a generator seeded with the group's seed
    // (not the dungeon's). A count beyond the pool gives the pool's cards, with an Error line.
    std::vector<std::shared_ptr<Resources::Card>> GetBannedCards(const Resources::DragonHeart& data) const;

private:
    std::int64_t _roomsMax = 0;
    std::vector<std::uint32_t> _takenRewards;
    Sys::Array<std::shared_ptr<Raid::PlayerCardEntry>> _cards;
    Sys::Array<std::shared_ptr<Raid::PlayerRelicEntry>> _relics;
    Sys::Array<std::shared_ptr<Raid::PlayerPotionEntry>> _potions;
    std::int32_t _encounterCounter = 0;
    std::int64_t _bestScore = 0;
    std::int32_t _cardsSlotsUnlocked = 0;
    GroupState _groupState;
};

class DragonHeart final : public LiveOpsModeTyped<Resources::DragonHeart>, public ILiveOpsMode, public IDragonHeartOffers {
    SYS_OBJECT(DragonHeart)

public:
    using Rewards = std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>>;
    using ApplyRewardEventFactory = std::function<std::shared_ptr<ApplyRewardEvent>()>;
    // The root's payout: (rewards, event creator, location) -> a count.
    using ApplyRewardFunc = std::function<std::int32_t(std::span<const std::shared_ptr<Platform::Logic::Resources::Resource>>,
                                                       const ApplyRewardEventFactory&, std::string_view)>;

    static constexpr std::uint32_t AllRooms = 0xFFFFFFFFu;
    static constexpr std::string_view RewardLocation = "DragonHeart";

    explicit DragonHeart(Sys::Blank b) noexcept;
    DragonHeart(Tidewell::IWorld& world, std::shared_ptr<Resources::DragonHeart> data, std::shared_ptr<IVillageEnvironment> env,
                std::weak_ptr<IMetaDataAccessor> metaDataAccessor);
    ~DragonHeart() override;

    Raid::Resources::EDungeonKind Kind() const override { return Raid::Resources::EDungeonKind::DragonHeart; }
    std::string GroupUid() const override { return _state ? _state->GroupUid() : std::string(); }
    // Each explored room is worth 500 points, a fifth of the hero's remaining health and half of
    // the companion's ("pet_health" of the first SpawnRelic), in 32-bit floats, truncated.
    std::uint32_t CalculateRaidScore(std::int32_t healthPlayer, Raid::ELeave leaveType, const Raid::Statistics& stats,
                                     std::span<const CardValues> cards,
                                     std::span<const RelicValues> relics,
                                     std::span<const PotionValues> potions) const override;
    // The starting equipment's items with their research levels.
    ILiveOpsMode::RaidDeck Deck() const override;
    ILiveOpsMode::RaidDeck DefenseDeck() const { return Deck(); }

    const std::shared_ptr<DragonHeartState>& State() const noexcept { return _state; }
    const std::shared_ptr<DragonHeartState>& StatePrev() const noexcept { return _statePrev; }
    const std::shared_ptr<Meta::StartingEquip>& StartingEquip() const noexcept { return _startingEquip; }
    bool OffersCreated() const noexcept { return _offersCreated; }
    bool BigOfferIsBought() const noexcept { return _bigOfferIsBought; }
    std::uint64_t FingerPrint() const { return _state ? _state->FingerPrint() : LiveOpsStateBase::NoStateFingerPrint; }
    // The current season's level; none without a current state.
    std::shared_ptr<Raid::Resources::LevelGenerationOptions> LevelCurrent() const;

    bool Refresh(const std::string& groupUid, const DragonHeartState::GroupState& groupState,
                 const LiveOpsStateParticipants::Participants* participants, bool isFinished);
    // The card slots bought in the mode's set plus the free card slots of its configuration.
    std::shared_ptr<DragonHeartState> CreateState(const std::string& groupUid, const DragonHeartState::GroupState& groupState);
    // A run of the current group ended; the first run not left to the village unlocks the season's
    // offers. Ignored (with a Warning) without a current state.
    void OnFinishRaid(Raid::ELeave leave, const Raid::Statistics& stats, std::uint32_t raidScore,
                      std::span<const std::shared_ptr<Raid::PlayerCardEntry>> cards,
                      std::span<const std::shared_ptr<Raid::PlayerRelicEntry>> relics,
                      std::span<const std::shared_ptr<Raid::PlayerPotionEntry>> potions);
    // One room's reward, or every open room's (AllRooms), of the state of that season (current,
    // else previous). False, changing nothing, for an unknown season, a taken or unreached room,
    // or a room without reward.
    bool OnClaimReward(std::int32_t seasonId, std::uint32_t roomId, const ApplyRewardFunc& applyReward);
    // Lets the previous season's state go once the player has seen it.
    bool OnClearPrevState(std::int32_t seasonId);
    // A room reward counts as taken when its item is unlocked already, or for a card slot when the
    // state started with enough card slots.
    bool CheckRewardTaken(const std::shared_ptr<Platform::Logic::Resources::Resource>& reward, const DragonHeartState* state) const;
    // Active while the season can be joined, except the small offer once the big one is bought.
    bool CheckActiveOffer(const std::shared_ptr<Resources::SpecialOfferData>& offerData) const override;
    void OnOfferPurchased(const std::shared_ptr<Resources::SpecialOfferData>& offerData) override;

private:
    std::shared_ptr<DragonHeartState> StateOfSeason(std::int32_t seasonId) const;

    std::shared_ptr<DragonHeartState> _statePrev;
    std::shared_ptr<DragonHeartState> _state;
    std::shared_ptr<Meta::StartingEquip> _startingEquip;
    bool _offersCreated = false;
    bool _bigOfferIsBought = false;
};

// Dragon-heart room rewards; RoomId is all ones for a claim of every open room.
class ApplyDragonHeartRewardEvent final : public ApplyRewardEvent {
    SYS_OBJECT(ApplyDragonHeartRewardEvent)

public:
    ApplyDragonHeartRewardEvent() = default;
    explicit ApplyDragonHeartRewardEvent(Sys::Blank b) noexcept : ApplyRewardEvent(b), SeasonIdx(0), RoomId(0) {}

    std::int32_t SeasonIdx = 0;
    std::uint32_t RoomId = 0;
};

} // namespace Meta
