// The dragon heart's game data. The class is declared with the other mode buildings
// (Resources/ResearchItems.h); its table is here because it names the special offers' data,
// which sits above the resources.

#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using Meta::Resources::DragonHeart;

// Each string pairs a name with a member pointer: a C++ member can be renamed while its string
// stays, and a member added to the class is not described until it gets a line here.
SYS_DEFINE_TYPE(Meta::Resources::DragonHeart, "Vorlenmark.Meta.Resources.DragonHeart")
{
    using D = DragonHeart;
    t.Module("Meta.Logic").Base<Meta::Resources::Building>();
    t.Field("DragonPowerLevelForOpen", &D::DragonPowerLevelForOpen);
    t.Field("SeasonedLevels", &D::SeasonedLevels);
    t.Field("Dungeon", &D::Dungeon);
    t.Field("ParticipantsMax", &D::ParticipantsMax);
    t.Field("StartingEquip", &D::StartingEquip);
    t.Field("Seasons", &D::Seasons);
    t.Field("BannedCardsCount", &D::BannedCardsCount);
    t.Field("BannedCards", &D::BannedCards);
    t.Field("SpawnRelic", &D::SpawnRelic);
    t.Field("Resurrect", &D::Resurrect);
    t.Field("Drop", &D::Drop);
    t.Field("SmallOffer", &D::SmallOffer);
    t.Field("BigOffer", &D::BigOffer);
    t.Field("SmallOfferSlots", &D::SmallOfferSlots);
    t.Field("BigOfferSlots", &D::BigOfferSlots);
    t.Field("ReplaceCardSlotRewardBound", &D::ReplaceCardSlotRewardBound);
}

SYS_DEFINE_TYPE(Meta::Resources::DragonHeart::RoomParams, "Vorlenmark.Meta.Resources.DragonHeart+RoomParams")
{
    using R = DragonHeart::RoomParams;
    t.Module("Meta.Logic").Serializable().DeclaringType<DragonHeart>();
    t.Field("Reward", &R::Reward);
    t.Field("RewardAlternate", &R::RewardAlternate);
    t.Field("RewardIsMystery", &R::RewardIsMystery);
    t.Field("RewardIsSpecial", &R::RewardIsSpecial);
}

SYS_DEFINE_TYPE(Meta::Resources::DragonHeart::SeasonParams, "Vorlenmark.Meta.Resources.DragonHeart+SeasonParams")
{
    using S = DragonHeart::SeasonParams;
    t.Module("Meta.Logic").Serializable().DeclaringType<DragonHeart>();
    t.Field("Season", &S::Season);
    t.Field("Rooms", &S::Rooms);
}

namespace Meta::Resources {

// Zeroes the plain numbers by hand; a new number without an initializer of its own has to join
// this list or it starts indeterminate.
DragonHeart::DragonHeart(Sys::Blank b)
    : Building(b), DragonPowerLevelForOpen(0), ParticipantsMax(0), BannedCardsCount(0), SmallOfferSlots(0), BigOfferSlots(0),
      ReplaceCardSlotRewardBound(0)
{
}

DragonHeart::~DragonHeart() = default;

// Only the main reward is put to the callback. With no callback, or when it answers false, the
// main reward is given; when it answers true the alternate is returned unchecked, and that may be
// null if the data sets none.
std::shared_ptr<Platform::Logic::Resources::Resource> DragonHeart::RoomParams::GetReward(
    const CheckRewardTakenCallback& callback) const
{
    return callback && callback(Reward) ? RewardAlternate : Reward;
}

namespace {

// The entry at the index modulo the count (the remainder taken non-negative, so a negative season
// index still picks an entry); none, with a Warning, for an empty list.
template <class T>
const T* SeasonEntry(const Sys::Array<T>& items, std::int32_t seasonIdx, const char* what)
{
    // Has to come before the remainder below, since dividing by a zero count is undefined.
    if (items.empty()) {
        Core::Log::Warning(std::string("Dragon heart has no ") + what + " (season=" + std::to_string(seasonIdx) + ")");
        return nullptr;
    }
    // Signed 64-bit on purpose: an unsigned count would turn a negative season into a huge number,
    // and adding the count cannot overflow.
    const auto count = static_cast<std::int64_t>(items.size());
    // With 3 entries, season 7 gives 1; season -1 leaves a remainder of -1, which plus 3 gives 2,
    // the last entry.
    const auto index = ((static_cast<std::int64_t>(seasonIdx) % count) + count) % count;
    return &items[static_cast<std::size_t>(index)];
}

} // namespace

// Null comes back both for an empty list and for an entry that is itself null.
std::shared_ptr<Raid::Resources::LevelGenerationOptions> DragonHeart::SelectLevel(std::int32_t seasonIdx) const
{
    const auto* level = SeasonEntry(SeasonedLevels, seasonIdx, "levels");
    return level ? *level : nullptr;
}

// Points into the Seasons array, so it is valid only while that array lives unchanged. Levels and
// seasons wrap by their own counts: with 4 levels and 3 seasons, season 5 takes level 1 and season
// entry 2.
const DragonHeart::SeasonParams* DragonHeart::GetSeasonParams(std::int32_t seasonIdx) const
{
    return SeasonEntry(Seasons, seasonIdx, "seasons");
}

} // namespace Meta::Resources
