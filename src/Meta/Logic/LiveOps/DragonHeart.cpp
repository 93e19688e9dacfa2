/*
 * Runs the mode in which players go as deep as they can in a seasonal dungeon and claim a reward
 * for each room reached. Refresh feeds the server's record into the current and previous group
 * states, which remember the deepest run, the best score, the claimed rooms and the build of a run
 * left for the village. Finished raids update the current state and may unlock the offers, while a
 * claim finds its state by season and so can reach either one. Many state methods work from the
 * season index and seed, which Refresh must have stored first.
 */
#include "Meta/Logic/LiveOps/DragonHeart.h"

#include <algorithm>
#include <cmath>

#include "Common/Logic/Rewards/RewardData.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Meta/Logic/StartingEquip/StartingEquip.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::DragonHeartState::GroupState, "Vorlenmark.Meta.DragonHeartState+GroupState")
{
    using G = Meta::DragonHeartState::GroupState;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::DragonHeartState>();
    // SeasonIdx selects the season's rooms and level and is the key for claims; Seed also drives
    // the banned cards.
    t.Field("SeasonIdx", &G::SeasonIdx);
    t.Field("Seed", &G::Seed);
}

SYS_DEFINE_TYPE(Meta::DragonHeartState, "Vorlenmark.Meta.DragonHeartState")
{
    using S = Meta::DragonHeartState;
    t.Module("Meta.Logic").Base<Meta::LiveOpsStateParticipants>();
    t.Field("_roomsMax", &S::_roomsMax).NonPublic().SerializeField();
    // Holds the room indexes already claimed, counted from 0.
    t.Field("_takenRewards", &S::_takenRewards).NonPublic().SerializeField();
    t.Field("_cards", &S::_cards).NonPublic().SerializeField();
    t.Field("_relics", &S::_relics).NonPublic().SerializeField();
    t.Field("_potions", &S::_potions).NonPublic().SerializeField();
    t.Field("_encounterCounter", &S::_encounterCounter).NonPublic().SerializeField();
    t.Field("_bestScore", &S::_bestScore).NonPublic().SerializeField();
    t.Field("_cardsSlotsUnlocked", &S::_cardsSlotsUnlocked).NonPublic().SerializeField();
    t.Field("_groupState", &S::_groupState).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::DragonHeart, "Vorlenmark.Meta.DragonHeart")
{
    using D = Meta::DragonHeart;
    t.Module("Meta.Logic").Base<Meta::LiveOpsModeTyped<Meta::Resources::DragonHeart>>();
    t.Field("_statePrev", &D::_statePrev).NonPublic().SerializeField();
    t.Field("_state", &D::_state).NonPublic().SerializeField();
    t.Field("_startingEquip", &D::_startingEquip).NonPublic().SerializeField();
    t.Field("_offersCreated", &D::_offersCreated).NonPublic().SerializeField();
    t.Field("_bigOfferIsBought", &D::_bigOfferIsBought).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::ApplyDragonHeartRewardEvent, "Vorlenmark.Meta.ApplyDragonHeartRewardEvent")
{
    using E = Meta::ApplyDragonHeartRewardEvent;
    t.Module("Meta.Logic").Base<Meta::ApplyRewardEvent>();
    t.Field("SeasonIdx", &E::SeasonIdx);
    t.Field("RoomId", &E::RoomId);
}

namespace Meta {

using Platform::Logic::Resources::Resource;

namespace {

// Copies the pointers, not what they point to, so the stored array shares its entries with the
// raid's lists and keeps them alive.
template <class T>
Sys::Array<T> ToArray(std::span<const T> items)
{
    Sys::Array<T> array(items.size());
    std::copy(items.begin(), items.end(), array.begin());
    return array;
}

} // namespace

// ---- The group state ----

DragonHeartState::DragonHeartState(Sys::Blank b) noexcept
    : LiveOpsStateParticipants(b), _roomsMax(0), _encounterCounter(0), _bestScore(0), _cardsSlotsUnlocked(0)
{
}

// The data is used here for its dungeon and is not stored, so methods that need it take it as an
// argument. The record is not stored either, apart from its seed going to the base; Refresh does
// that. The slot count stays as it was when the group was created.
DragonHeartState::DragonHeartState(Tidewell::IWorld& world, std::string groupUid, const GroupState& groupState,
                                   const std::shared_ptr<Resources::DragonHeart>& data, std::int32_t cardsSlotsUnlocked)
    : LiveOpsStateParticipants(world, std::move(groupUid), groupState.Seed, data ? data->Dungeon : nullptr),
      _cardsSlotsUnlocked(cardsSlotsUnlocked)
{
}

DragonHeartState::~DragonHeartState() = default;

void DragonHeartState::Refresh(const GroupState& groupState, const Participants* participants)
{
    _groupState = groupState;
    LiveOpsStateParticipants::Refresh(participants);
}

void DragonHeartState::OnFinishRaid(Raid::ELeave leave, const Raid::Statistics& stats, std::uint32_t raidScore,
                                    std::span<const std::shared_ptr<Raid::PlayerCardEntry>> cards,
                                    std::span<const std::shared_ptr<Raid::PlayerRelicEntry>> relics,
                                    std::span<const std::shared_ptr<Raid::PlayerPotionEntry>> potions)
{
    // Leaving for the village keeps the build and the room counter. Any other ending clears all
    // four together, so a build is not left behind with a counter from another run.
    if (leave == Raid::ELeave::ToVillage) {
        _cards = ToArray(cards);
        _relics = ToArray(relics);
        _potions = ToArray(potions);
        _encounterCounter = stats.EncounterCounter;
    } else {
        _cards = {};
        _relics = {};
        _potions = {};
        _encounterCounter = 0;
    }
    // Records only grow: after a best of 7 rooms, a run of 5 leaves 7. Both sides are widened to
    // 64 bits, since std::max needs one type and a large unsigned score must not turn negative in
    // the comparison.
    _roomsMax = std::max<std::int64_t>(_roomsMax, stats.EncounterCounter);
    _bestScore = std::max<std::int64_t>(_bestScore, raidScore);
    // There is no dungeon when the state was created without data; the records above are kept all
    // the same.
    if (const auto& dungeon = Dungeon()) {
        dungeon->Finish(leave, false);
        dungeon->IsDirty(true);
    }
    IsDirty(true);
}

bool DragonHeartState::IsRewardTaken(std::uint32_t roomId) const
{
    return std::find(_takenRewards.begin(), _takenRewards.end(), roomId) != _takenRewards.end();
}

void DragonHeartState::OnClaimReward(std::uint32_t roomId)
{
    // Adds without looking for duplicates, so callers check IsRewardTaken first, as the mode's
    // OnClaimReward does.
    _takenRewards.push_back(roomId);
    IsDirty(true);
}

std::int32_t DragonHeartState::CountUnclaimedRewards(const Resources::DragonHeart& data) const
{
    if (_roomsMax < 1)
        return 0;
    const auto* season = data.GetSeasonParams(_groupState.SeasonIdx);
    if (!season)
        return 0;
    std::int32_t count = 0;
    // Reaching N rooms opens indexes 0 to N-1, limited by the rooms the season has. With a deepest
    // run of 4, room 1 claimed and room 2 without a reward, rooms 0 and 3 remain and the count is
    // 2.
    const auto rooms = std::min<std::int64_t>(_roomsMax, static_cast<std::int64_t>(season->Rooms.size()));
    for (std::int64_t room = 0; room < rooms; ++room)
        if (!IsRewardTaken(static_cast<std::uint32_t>(room)) && season->Rooms[static_cast<std::size_t>(room)].HasReward())
            ++count;
    return count;
}

std::vector<std::shared_ptr<Resources::Card>> DragonHeartState::GetBannedCards(const Resources::DragonHeart& data) const
{
    // A copy, because drawn cards are removed from it and the shared data must keep its full list.
    std::vector<std::shared_ptr<Resources::Card>> pool(data.BannedCards.begin(), data.BannedCards.end());
    std::vector<std::shared_ptr<Resources::Card>> banned;
    // Too large a count is logged but not fatal: the loop below stops at an empty pool, so the
    // whole pool is banned.
    if (data.BannedCardsCount > static_cast<std::int64_t>(pool.size()))
        Core::Log::Error("Dragon heart bans more cards than its pool holds (count=" + std::to_string(data.BannedCardsCount) +
                         " pool=" + std::to_string(pool.size()) + ")");
    // The generator starts from the group's seed on every call, so the list is not stored: the
    // same seed, pool order and count give the same cards again.
    Sys::Random random(_groupState.Seed);
    for (std::int32_t i = 0; i < data.BannedCardsCount && !pool.empty(); ++i) {
        const auto index = static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(pool.size())));
        banned.push_back(pool[index]);
        // Removal prevents drawing a card twice, so a pool of 5 is drawn from as 5, then 4, then
        // 3. It also keeps the order of the rest; swapping with the last card instead would change
        // which cards a seed yields.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return banned;
}

// ---- The mode ----

DragonHeart::DragonHeart(Sys::Blank b) noexcept : LiveOpsModeTyped(b), _offersCreated(false), _bigOfferIsBought(false) {}

// The starting equipment is created together with a new mode. The blank constructor does not
// create it, which is why Deck and CreateState test the pointer.
DragonHeart::DragonHeart(Tidewell::IWorld& world, std::shared_ptr<Resources::DragonHeart> data,
                         std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor)
    : LiveOpsModeTyped(world, std::move(env), std::move(metaDataAccessor), std::move(data)),
      _startingEquip(Tidewell::MakeObject<Meta::StartingEquip>(world))
{
}

DragonHeart::~DragonHeart() = default;

std::uint32_t DragonHeart::CalculateRaidScore(std::int32_t healthPlayer, Raid::ELeave, const Raid::Statistics& stats,
                                              std::span<const CardValues>,
                                              std::span<const RelicValues> relics,
                                              std::span<const PotionValues>) const
{
    float companion = 0;
    const auto spawn = Data() ? Data()->SpawnRelic : nullptr;
    // Looks for the relic the data names as SpawnRelic. If the data names none, nothing matches,
    // so a relic entry without an item cannot match an empty pointer.
    const auto first = std::find_if(relics.begin(), relics.end(),
                                    [&](const RelicValues& r) { return spawn && r.first && r.first->Item == spawn; });
    if (first != relics.end())
        if (const auto* health = first->second.Find("pet_health"); health && health->Is<std::int32_t>())
            companion = static_cast<float>(health->Get<std::int32_t>()) * 0.5f;
    const auto rooms = static_cast<float>(stats.EncounterCounter);
    const float hero = static_cast<float>(healthPlayer) * 0.2f;
    // Health is multiplied by the rooms, and each room adds 500. With 100 health, a pet_health of
    // 40 and 10 rooms: (20 + 20) * 10 + 5000 = 5400. With no rooms the score is 0, whatever the
    // health.
    const float score = (hero + companion) * rooms + rooms * 500.0f;
    // A plain conversion of a float outside the target's range is undefined behaviour, hence the
    // saturating cast.
    return Sys::SaturatingCast<std::uint32_t>(static_cast<double>(score));
}

ILiveOpsMode::RaidDeck DragonHeart::Deck() const
{
    if (!_startingEquip)
        return {};
    return PrepareDeck(_startingEquip->CurrentItems());
}

std::shared_ptr<Raid::Resources::LevelGenerationOptions> DragonHeart::LevelCurrent() const
{
    if (!_state || !Data())
        return nullptr;
    // The level follows the group's own season index, not the mode's season info.
    return Data()->SelectLevel(_state->State().SeasonIdx);
}

bool DragonHeart::Refresh(const std::string& groupUid, const DragonHeartState::GroupState& groupState,
                          const LiveOpsStateParticipants::Participants* participants, bool isFinished)
{
    GroupWrapper<DragonHeartState, DragonHeartState::GroupState> group(
        groupUid, groupState, [this](const auto& uid, const auto& record) { return CreateState(uid, record); },
        [&](DragonHeartState& state) { state.Refresh(groupState, participants); });
    return RefreshInternal<DragonHeartState>(_state, _statePrev, isFinished, group);
}

std::shared_ptr<DragonHeartState> DragonHeart::CreateState(const std::string& groupUid, const DragonHeartState::GroupState& groupState)
{
    using SlotType = Resources::StartingEquip::SlotType;
    // Adds the card slots the player bought to those the data leaves unlocked: 2 bought and 3
    // unlocked give 5. The sum is fixed in the new state, so a slot bought later does not change
    // how CheckRewardTaken judges that group's rewards.
    std::int32_t slots = 0;
    if (_startingEquip)
        if (const auto* bought = _startingEquip->PurchasedSlots().Find(SlotType::Card))
            slots += static_cast<std::int32_t>(bought->size());
    if (Data() && Data()->StartingEquip)
        if (const auto* cardSlots = Data()->StartingEquip->GetSlots(SlotType::Card))
            slots += static_cast<std::int32_t>(
                std::count_if(cardSlots->begin(), cardSlots->end(), [](const auto& slot) { return !slot.isLocked; }));
    return Tidewell::MakeObject<DragonHeartState>(*World(), groupUid, groupState, Data(), slots);
}

void DragonHeart::OnFinishRaid(Raid::ELeave leave, const Raid::Statistics& stats, std::uint32_t raidScore,
                               std::span<const std::shared_ptr<Raid::PlayerCardEntry>> cards,
                               std::span<const std::shared_ptr<Raid::PlayerRelicEntry>> relics,
                               std::span<const std::shared_ptr<Raid::PlayerPotionEntry>> potions)
{
    if (!_state) {
        Core::Log::Warning("Dragon heart raid finished without a current group; ignored");
        return;
    }
    _state->OnFinishRaid(leave, stats, raidScore, cards, relics, potions);
    // The offers come after a run that ended in any way other than leaving for the village, and
    // the flag keeps later runs from unlocking them again.
    if (leave == Raid::ELeave::ToVillage || _offersCreated)
        return;
    // Without the village view nothing could be unlocked: a later run tries again.
    const auto env = Environment();
    if (!env || !Data())
        return;
    env->TryUnlockSpecialOffer(Data()->SmallOffer);
    env->TryUnlockSpecialOffer(Data()->BigOffer);
    // Set after both calls, so the early return above leaves it false.
    _offersCreated = true;
    IsDirty(true);
}

std::shared_ptr<DragonHeartState> DragonHeart::StateOfSeason(std::int32_t seasonId) const
{
    // The current group is checked first, so it wins if both states carry the same season.
    if (_state && _state->State().SeasonIdx == seasonId)
        return _state;
    if (_statePrev && _statePrev->State().SeasonIdx == seasonId)
        return _statePrev;
    return nullptr;
}

bool DragonHeart::OnClaimReward(std::int32_t seasonId, std::uint32_t roomId, const ApplyRewardFunc& applyReward)
{
    const auto state = StateOfSeason(seasonId);
    const auto* season = state && Data() ? Data()->GetSeasonParams(seasonId) : nullptr;
    if (!state || !season || !applyReward)
        return false;
    // Passed to each room's GetReward, which can ask it about a reward. It captures the state by
    // raw pointer, which the local shared pointer keeps valid during the call.
    const auto taken = [&](const std::shared_ptr<Resource>& reward) { return CheckRewardTaken(reward, state.get()); };
    // Data with fewer rooms than the deepest run: the rooms beyond have nothing to give.
    const auto rooms = std::min<std::uint64_t>(state->RoomsExploredMax(), season->Rooms.size());
    // Captures both numbers by value, so it does not depend on this call's locals. When everything
    // is claimed at once, the event carries AllRooms as its RoomId.
    const auto event = [seasonId, roomId] {
        auto evt = Sys::MakeShared<ApplyDragonHeartRewardEvent>();
        evt->SeasonIdx = seasonId;
        evt->RoomId = roomId;
        return evt;
    };
    Rewards rewards;
    // Handled before the range check, because this value asks for a sweep and not for one room.
    // Rooms that yield no reward are skipped and stay unclaimed.
    if (roomId == AllRooms) {
        for (std::uint32_t room = 0; room < rooms; ++room) {
            if (state->IsRewardTaken(room))
                continue;
            if (auto reward = season->Rooms[room].GetReward(taken)) {
                state->OnClaimReward(room);
                rewards.push_back(std::move(reward));
            }
        }
        // All rewards go out in one call, after their rooms are marked. An empty sweep applies
        // nothing but still returns true, whereas a single room without a reward returns false.
        if (!rewards.empty())
            applyReward(rewards, event, RewardLocation);
        return true;
    }
    // With a deepest run of 4 in a season of 10 rooms, ids 0 to 3 can be claimed and 4 is refused.
    if (state->IsRewardTaken(roomId) || roomId >= rooms)
        return false;
    auto reward = season->Rooms[roomId].GetReward(taken);
    if (!reward)
        return false;
    state->OnClaimReward(roomId);
    rewards.push_back(std::move(reward));
    applyReward(rewards, event, RewardLocation);
    return true;
}

bool DragonHeart::OnClearPrevState(std::int32_t seasonId)
{
    // The season must match, so a request for another season cannot remove the group held here.
    // The current group is not touched.
    if (!_statePrev || _statePrev->State().SeasonIdx != seasonId)
        return false;
    _statePrev->Destroy();
    _statePrev = nullptr;
    IsDirty(true);
    return true;
}

bool DragonHeart::CheckRewardTaken(const std::shared_ptr<Resource>& reward, const DragonHeartState* state) const
{
    if (!reward)
        return false;
    // Currencies are settled here and never reach the item check. Only a card slot can count as
    // taken, when the group started with enough slots: with a bound of 5, 5 slots give true and 4
    // give false. Other currencies give false.
    if (const auto currency = std::dynamic_pointer_cast<Common::Resources::CurrencyRewardData>(reward))
        return state && currency->Currency.Item.Type == Common::Resources::ECurrency::CardSlot && Data() &&
               state->CardSlotsUnlockedOnStart() >= Data()->ReplaceCardSlotRewardBound;
    const auto accessor = MetaDataAccessor();
    const auto data = accessor ? accessor->Data() : nullptr;
    // The reward is converted to the entity the unlock check understands; without root data it is
    // tested as it is.
    const auto item = data ? data->ConvertEntity(reward) : reward;
    const bool research = std::dynamic_pointer_cast<Resources::Card>(item) || std::dynamic_pointer_cast<Resources::Relic>(item) ||
                          std::dynamic_pointer_cast<Resources::Equipment>(item) || std::dynamic_pointer_cast<Resources::Potion>(item);
    // Other kinds of reward are never taken, and without an accessor the answer is false.
    return research && accessor && accessor->IsItemUnlocked(item);
}

bool DragonHeart::CheckActiveOffer(const std::shared_ptr<Resources::SpecialOfferData>& offerData) const
{
    const auto env = Environment();
    // A missing environment counts as not being an admin.
    if (!SeasonInfo().CanJoin(env && env->IsLiveOpsAdmin()))
        return false;
    // Buying the big offer closes the small one. Any other offer, even an empty pointer, is active
    // as long as the season can be joined.
    return !(Data() && offerData && offerData == Data()->SmallOffer && _bigOfferIsBought);
}

void DragonHeart::OnOfferPurchased(const std::shared_ptr<Resources::SpecialOfferData>& offerData)
{
    if (Data() && offerData && offerData == Data()->BigOffer) {
        _bigOfferIsBought = true;
        IsDirty(true);
        return;
    }
    // The small offer is a valid purchase with nothing to record; returning here keeps it out of
    // the error below, which covers unknown offers, an empty pointer and a mode without data.
    if (Data() && offerData && offerData == Data()->SmallOffer)
        return;
    Core::Log::Error("Wrong offer (name='" + (offerData ? offerData->Name() : std::string()) + "')");
}

} // namespace Meta
