/*
 * Registers the meta world's root asset with the type system and answers questions about its data:
 * which items can be used, which meta item stands for a raid item, and what a currency entry
 * becomes in meta terms. Item lists are filtered by one availability rule, turned into (raid,
 * meta) pairs and scanned by a shared lookup, which stores its hits in per-kind caches owned by
 * the root. Entity, upgrade and currency conversions all go through those lookups. The lists are
 * rebuilt on each call; the caches are the only state that the const methods change.
 */
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/QuestData.h"

#include "Common/Logic/Rewards/Customization.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Resources/DragonPowerData.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Common/Logic/Rewards/VillageData.h"
#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Collections/ConcurrentDictionary.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using Platform::Logic::Resources::IsAlive;
using Platform::Logic::Resources::Resource;
using Platform::Logic::Resources::ResourceAssetAttribute;
using Platform::Logic::Resources::ResourceAssetMask;

// Each field is registered under a string of its own, so renaming a member does not rename the
// registered field. _lookups is left out because it is runtime state that can be rebuilt from the
// registered data.
SYS_DEFINE_TYPE(Meta::Resources::DataRoot, "Vorlenmark.Meta.Resources.DataRoot")
{
    using D = Meta::Resources::DataRoot;
    t.Module("Meta.Logic").Base<Resource>();
    // The only field with an asset attribute: it marks the reference as belonging to the MetaDb
    // asset group.
    t.Field("PrefabsDb", &D::PrefabsDb).WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::MetaDb));
    t.Field("AllCards", &D::AllCards);
    t.Field("AllPotions", &D::AllPotions);
    t.Field("AllRelics", &D::AllRelics);
    t.Field("AllEquipments", &D::AllEquipments);
    t.Field("AllQuests", &D::AllQuests);
    t.Field("AllActs", &D::AllActs);
    t.Field("AllHeroes", &D::AllHeroes);
    t.Field("Tutorials", &D::Tutorials);
    t.Field("TutorialSeeds", &D::TutorialSeeds);
    t.Field("ThreeStarsTutorialDungeon", &D::ThreeStarsTutorialDungeon);
    t.Field("ThreeStarsTutorialAct", &D::ThreeStarsTutorialAct);
    t.Field("EnergyInitial", &D::EnergyInitial);
    t.Field("RateUsDungeon", &D::RateUsDungeon);
    t.Field("BuildingsUpgradeInitial", &D::BuildingsUpgradeInitial);
    t.Field("DungeonTokensInitial", &D::DungeonTokensInitial);
    t.Field("RaidLootAdsMultiplier", &D::RaidLootAdsMultiplier);
    t.Field("TownHall", &D::TownHall);
    t.Field("Laboratory", &D::Laboratory);
    t.Field("MagicTower", &D::MagicTower);
    t.Field("Forge", &D::Forge);
    t.Field("Merchant", &D::Merchant);
    t.Field("DailyDungeon", &D::DailyDungeon);
    t.Field("DragonHeart", &D::DragonHeart);
    t.Field("PvpArena", &D::PvpArena);
    t.Field("Critterclash", &D::Critterclash);
    t.Field("ShardHunt", &D::ShardHunt);
    t.Field("DragonPower", &D::DragonPower);
    t.Field("VillageRelationships", &D::VillageRelationships);
    t.Field("InitialCards", &D::InitialCards);
    t.Field("InitialPotions", &D::InitialPotions);
    t.Field("InitialRelics", &D::InitialRelics);
    t.Field("InitialEquipments", &D::InitialEquipments);
    t.Field("EnergyReplenishPeriodsInSeconds", &D::EnergyReplenishPeriodsInSeconds);
    t.Field("EnergyRestorePrice", &D::EnergyRestorePrice);
    t.Field("CardsDefaultConfigs", &D::CardsDefaultConfigs);
    t.Field("RelicsDefaultConfigs", &D::RelicsDefaultConfigs);
    t.Field("PotionsDefaultConfigs", &D::PotionsDefaultConfigs);
    t.Field("EquipmentsDefaultConfigs", &D::EquipmentsDefaultConfigs);
    t.Field("PurchasingRoot", &D::PurchasingRoot);
    t.Field("Customization", &D::Customization);
    t.Field("Conversions", &D::Conversions);
}

namespace Meta::Resources {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;

namespace {

// Values are held as the common base of the research items, so one cache shape serves every kind.
// The real type is not recorded, which is why a cache must be filled with one meta type only.
template <class DR>
using Cache = Sys::ConcurrentDictionary<std::shared_ptr<DR>, std::shared_ptr<ResearchItemBase>>;

// The checks run from the outside in: the item must be alive before its raid item is read, and the
// raid item before its State. Only Active passes, so an item in any other state is dropped.
// Whatever passes can have Item and UpgradeConfig dereferenced without another test.
template <class DM>
bool IsAvailable(const std::shared_ptr<DM>& item)
{
    return IsAlive(item) && IsAlive(item->Item) && item->Item->State == Raid::Resources::EItemState::Active &&
           IsAlive(item->UpgradeConfig);
}

// Keeps data order and duplicates. The order matters later, because a lookup takes the first
// matching pair.
template <class DM>
std::vector<std::shared_ptr<DM>> Available(const Sys::Array<std::shared_ptr<DM>>& items)
{
    std::vector<std::shared_ptr<DM>> result;
    for (const auto& item : items)
        if (IsAvailable(item))
            result.push_back(item);
    return result;
}

// Reads item->Item unchecked, so the input must hold no null entries; the callers here pass lists
// that went through the availability filter.
template <class DR, class DM>
std::vector<ItemPair<DR, DM>> Pairs(const std::vector<std::shared_ptr<DM>>& items)
{
    std::vector<ItemPair<DR, DM>> result;
    result.reserve(items.size());
    for (const auto& item : items)
        result.emplace_back(item->Item, item);
    return result;
}

// The first pair of the raid item wins and is remembered; a miss is not, so a later data change
// of the same root (none is expected) could still be found.
template <class DM, class DR, class Enumerate>
std::shared_ptr<DM> Find(Cache<DR>& cache, const std::shared_ptr<DR>& item, Enumerate enumerate)
{
    // A null key stops here, which also means that a pair whose raid side is null can never be
    // matched.
    if (!item)
        return nullptr;
    std::shared_ptr<ResearchItemBase> cached;
    // The downcast is unchecked and relies on this cache having been filled with DM objects only.
    // A hit returns at once, without building the list or applying the availability rule again.
    if (cache.TryGetValue(item, cached))
        return std::static_pointer_cast<DM>(cached);
    // Builds the whole list on a cache miss and compares by pointer identity, so a different
    // object with equal contents is not a match. An item without a counterpart costs this full
    // scan on every call.
    for (const auto& [raid, meta] : enumerate())
        if (raid == item)
            return std::static_pointer_cast<DM>(cache.GetOrAdd(item, std::shared_ptr<ResearchItemBase>(meta)));
    return nullptr;
}

// The raid type is tried first and settles the result: a raid item without a counterpart gives
// null and does not fall through to the second cast. That cast serves binds that are meta items
// already. The lookup is passed as a member pointer so that the five kinds share this logic.
template <class DM, class DR>
std::shared_ptr<DM> Convert(const std::shared_ptr<Resource>& bind, std::shared_ptr<DM> (DataRoot::*find)(const std::shared_ptr<DR>&) const,
                            const DataRoot& root)
{
    if (auto raid = std::dynamic_pointer_cast<DR>(bind))
        return (root.*find)(raid);
    return std::dynamic_pointer_cast<DM>(bind);
}

} // namespace

// Defined here so that the header needs only a forward declaration. Relics and Equipment have the
// same key type but need separate caches: a Relic stored under a raid relic would otherwise be
// cast to Equipment by the other lookup.
struct DataRoot::Lookups {
    Cache<Raid::Resources::Potion> Potions;
    Cache<Raid::Resources::Relic> Relics;
    Cache<Raid::Resources::Card> Cards;
    Cache<Raid::Resources::Relic> Equipment;
    Cache<Raid::Resources::Building> Buildings;
};

DataRoot::DataRoot() : _lookups(std::make_unique<Lookups>()) {}
// Starts the plain numbers at zero, overriding the header's initialisers; DungeonTokensInitial is
// therefore 0 here but 1000 after the default constructor. The caches are still created, since
// each lookup dereferences _lookups without a check.
DataRoot::DataRoot(Sys::Blank b)
    : Resource(b), EnergyInitial(0), BuildingsUpgradeInitial(0), DungeonTokensInitial(0), RaidLootAdsMultiplier(0),
      EnergyReplenishPeriodsInSeconds(0), EnergyRestorePrice(0), _lookups(std::make_unique<Lookups>())
{
}
// Has to be defaulted here, where Lookups is complete; unique_ptr cannot delete a type that is
// only declared.
DataRoot::~DataRoot() = default;

std::vector<std::shared_ptr<Card>> DataRoot::AvailableCards() const { return Available(AllCards); }
std::vector<std::shared_ptr<Potion>> DataRoot::AvailablePotions() const { return Available(AllPotions); }
std::vector<std::shared_ptr<Relic>> DataRoot::AvailableRelics() const { return Available(AllRelics); }
std::vector<std::shared_ptr<Equipment>> DataRoot::AvailableEquipments() const { return Available(AllEquipments); }

// Unlike the other Available lists, this one applies no filter: neither state nor upgrade
// configuration is checked, and an unset building appears as a null entry.
std::vector<std::shared_ptr<Building>> DataRoot::AvailableBuildings() const
{
    return {TownHall, Laboratory, MagicTower, Forge, Merchant};
}

std::vector<std::shared_ptr<Building>> DataRoot::Buildings() const
{
    auto result = AvailableBuildings();
    // Appended after the village buildings, so if a village and a mode building shared one raid
    // building, the lookup would return the village one.
    result.insert(result.end(), {DailyDungeon, DragonHeart, PvpArena});
    return result;
}

// Derived from AllCards through the availability rule; the authored InitialCards list is not
// consulted.
std::vector<MetaCardEntry> DataRoot::InitialCardsDefault() const
{
    std::vector<MetaCardEntry> result;
    for (const auto& card : AvailableCards()) {
        // No null check is needed, because the availability rule has already required a live raid
        // card.
        const auto& raid = card->Item;
        if (raid->Rarity == Common::Resources::ERarity::Common && raid->IsPlayable() &&
            raid->Type != Raid::Resources::ECardType::Status)
            result.push_back(MetaCardEntry{card, 0});
    }
    return result;
}

std::vector<ItemPair<Raid::Resources::Card, Card>> DataRoot::EnumerateCards() const
{
    return Pairs<Raid::Resources::Card>(AvailableCards());
}
std::vector<ItemPair<Raid::Resources::Potion, Potion>> DataRoot::EnumeratePotions() const
{
    return Pairs<Raid::Resources::Potion>(AvailablePotions());
}
std::vector<ItemPair<Raid::Resources::Relic, Relic>> DataRoot::EnumerateRelics() const
{
    return Pairs<Raid::Resources::Relic>(AvailableRelics());
}
std::vector<ItemPair<Raid::Resources::Relic, Equipment>> DataRoot::EnumerateEquipment() const
{
    return Pairs<Raid::Resources::Relic>(AvailableEquipments());
}
// Tests only that the building itself is alive, so a pair may carry a null raid item. The lookup
// tolerates that, but other users of the list must check the first member.
std::vector<ItemPair<Raid::Resources::Building, Building>> DataRoot::EnumerateBuildings() const
{
    std::vector<ItemPair<Raid::Resources::Building, Building>> result;
    for (const auto& building : Buildings())
        if (IsAlive(building))
            result.emplace_back(building->Item, building);
    return result;
}

std::shared_ptr<Card> DataRoot::FindCard(const std::shared_ptr<Raid::Resources::Card>& card) const
{
    return Find<Card>(_lookups->Cards, card, [this] { return EnumerateCards(); });
}
std::shared_ptr<Potion> DataRoot::FindPotion(const std::shared_ptr<Raid::Resources::Potion>& potion) const
{
    return Find<Potion>(_lookups->Potions, potion, [this] { return EnumeratePotions(); });
}
std::shared_ptr<Relic> DataRoot::FindRelic(const std::shared_ptr<Raid::Resources::Relic>& relic) const
{
    return Find<Relic>(_lookups->Relics, relic, [this] { return EnumerateRelics(); });
}
std::shared_ptr<Equipment> DataRoot::FindEquipment(const std::shared_ptr<Raid::Resources::Relic>& equipment) const
{
    return Find<Equipment>(_lookups->Equipment, equipment, [this] { return EnumerateEquipment(); });
}
std::shared_ptr<Building> DataRoot::FindBuilding(const std::shared_ptr<Raid::Resources::Building>& building) const
{
    return Find<Building>(_lookups->Buildings, building, [this] { return EnumerateBuildings(); });
}

// Raid types are tested one after another, and a recognised raid item without a counterpart gives
// null, not the raid item itself. A meta item matches none of the tests and comes back as it is,
// so callers may pass either form.
std::shared_ptr<Resource> DataRoot::ConvertEntity(const std::shared_ptr<Resource>& resource) const
{
    if (!resource)
        return nullptr;
    if (auto card = std::dynamic_pointer_cast<Raid::Resources::Card>(resource))
        return FindCard(card);
    if (auto relic = std::dynamic_pointer_cast<Raid::Resources::Relic>(resource)) {
        // Equipment and relics are the same raid class, so the flag alone decides which list is
        // searched.
        if (HasAnyFlag(relic->Flags, Raid::Resources::ERelicFlag::Equipment))
            return FindEquipment(relic);
        return FindRelic(relic);
    }
    if (auto potion = std::dynamic_pointer_cast<Raid::Resources::Potion>(resource))
        return FindPotion(potion);
    if (auto building = std::dynamic_pointer_cast<Raid::Resources::Building>(resource))
        return FindBuilding(building);
    return resource;
}

// Accepts a raid item or a meta item. Null, a raid item without a counterpart and an asset that is
// no research item all fail the cast and give null.
std::shared_ptr<UpgradeConfig> DataRoot::GetUpgradeConfig(const std::shared_ptr<Resource>& resource) const
{
    const auto item = std::dynamic_pointer_cast<ResearchItemBase>(ConvertEntity(resource));
    return item ? item->UpgradeConfig : nullptr;
}

// The 0 returned without a configuration cannot be told apart from a configured maximum of 0.
std::int32_t DataRoot::GetItemMaxUpgrade(const std::shared_ptr<Resource>& resource) const
{
    const auto config = GetUpgradeConfig(resource);
    return config ? config->UpgradeMax() : 0;
}

std::shared_ptr<Card> DataRoot::ConvertCard(const std::shared_ptr<Resource>& bind) const
{
    return Convert<Card>(bind, &DataRoot::FindCard, *this);
}
std::shared_ptr<Potion> DataRoot::ConvertPotion(const std::shared_ptr<Resource>& bind) const
{
    return Convert<Potion>(bind, &DataRoot::FindPotion, *this);
}
// Searches the relic list whatever the raid relic's Equipment flag says; here the caller picks the
// kind, while ConvertEntity picks it from the flag.
std::shared_ptr<Relic> DataRoot::ConvertRelic(const std::shared_ptr<Resource>& bind) const
{
    return Convert<Relic>(bind, &DataRoot::FindRelic, *this);
}
std::shared_ptr<Equipment> DataRoot::ConvertEquipment(const std::shared_ptr<Resource>& bind) const
{
    return Convert<Equipment>(bind, &DataRoot::FindEquipment, *this);
}
std::shared_ptr<Building> DataRoot::ConvertBuilding(const std::shared_ptr<Resource>& bind) const
{
    return Convert<Building>(bind, &DataRoot::FindBuilding, *this);
}

// For example, a TokenCardContext entry bound to a raid card becomes TokenCard bound to its meta
// card. If that card has no counterpart, result is still overwritten with TokenCard and a null
// bind, and the call returns false, so result must not be used as a valid entry without testing
// the return value.
bool DataRoot::TryConvertCurrencyEntry(const CurrencyEntry& ce, CurrencyEntry& result) const
{
    if (ce.NoNeedConversion()) {
        result = ce;
        return true;
    }
    std::shared_ptr<Resource> bind;
    ECurrency kind = ECurrency::None;
    switch (ce.Type) {
    case ECurrency::TokenCard:
    case ECurrency::TokenCardContext:
        kind = ECurrency::TokenCard;
        bind = ConvertCard(ce.Bind);
        break;
    case ECurrency::TokenPotion:
    case ECurrency::TokenPotionContext:
        kind = ECurrency::TokenPotion;
        bind = ConvertPotion(ce.Bind);
        break;
    case ECurrency::TokenRelic:
    case ECurrency::TokenRelicContext:
        kind = ECurrency::TokenRelic;
        bind = ConvertRelic(ce.Bind);
        break;
    case ECurrency::TokenBuilding:
    case ECurrency::TokenBuildingContext:
        kind = ECurrency::TokenBuilding;
        bind = ConvertBuilding(ce.Bind);
        break;
    case ECurrency::TokenEquipment:
    case ECurrency::TokenEquipmentContext:
        kind = ECurrency::TokenEquipment;
        bind = ConvertEquipment(ce.Bind);
        break;
    default:
        Core::Log::Warning(Sys::Format("Unknown currency type (type={0} bind='{1}')", Sys::EnumToString(ce.Type),
                                       ce.Bind ? ce.Bind->ToString() : std::string()));
        result = CurrencyEntry();
        return false;
    }
    // Must be read before the move below, which leaves bind null.
    const bool found = bind != nullptr;
    result = CurrencyEntry(kind, std::move(bind));
    return found;
}

// Tests for meta types, so a raid card gives None until it has been converted. Null fails every
// cast and also gives None.
ECurrency DataRoot::GetCurrencyByResource(const Resource* resource) noexcept
{
    if (dynamic_cast<const Card*>(resource))
        return ECurrency::TokenCard;
    if (dynamic_cast<const Potion*>(resource))
        return ECurrency::TokenPotion;
    if (dynamic_cast<const Relic*>(resource))
        return ECurrency::TokenRelic;
    if (dynamic_cast<const Equipment*>(resource))
        return ECurrency::TokenEquipment;
    if (dynamic_cast<const Building*>(resource))
        return ECurrency::TokenBuilding;
    return ECurrency::None;
}

namespace {

// Having any one of these flags is enough to rule a relic out, for both kinds.
constexpr auto kNotEligible = Raid::Resources::ERelicFlag::Event | Raid::Resources::ERelicFlag::Special |
                              Raid::Resources::ERelicFlag::DungeonBuff | Raid::Resources::ERelicFlag::DungeonDebuff;

// The Equipment flag must equal the requested kind, so a raid relic can qualify as relic or
// equipment but never both. An Active one flagged Equipment and Event qualifies as neither: the
// first test rejects it as a relic, the second as equipment.
bool IsEligible(const Raid::Resources::Relic& relic, bool equipment) noexcept
{
    return HasAnyFlag(relic.Flags, Raid::Resources::ERelicFlag::Equipment) == equipment &&
           !HasAnyFlag(relic.Flags, kNotEligible) && relic.State == Raid::Resources::EItemState::Active;
}

} // namespace

bool DataRoot::IsEligibleRelic(const Raid::Resources::Relic& relic) noexcept { return IsEligible(relic, false); }
bool DataRoot::IsEligibleEquipment(const Raid::Resources::Relic& relic) noexcept { return IsEligible(relic, true); }

} // namespace Meta::Resources
