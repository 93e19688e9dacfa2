// The raid data root: registration tables, catalogue queries and the player creation record.

#include "Raid/Logic/Resources/DataRoot.h"

#include <algorithm>

#include "Common/Logic/Rewards/Customization.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Common/Logic/Rewards/VillageData.h"
#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using namespace Raid::Resources;
using Platform::Logic::Resources::IsAlive;
using Platform::Logic::Resources::Resource;
using Platform::Logic::Resources::ResourceAssetAttribute;
using Platform::Logic::Resources::ResourceAssetMask;

namespace Raid {

// Registers the raid's creation flags, item records, creation record and root asset with the type
// system, then implements the root's queries and the building of a player's record. The catalogue
// queries read the root's arrays and return fresh lists or maps of shared pointers, so a caller
// can change the result without touching the catalogue. CreatePlayerData gathers the hero's
// starting items and the caller's extras, then has GetKnownEntries turn them into entries with
// upgrade levels. Loot cards are filtered last, because that step reads the colorless cards
// already stored in the record.
SYS_DEFINE_TYPE_OF(EPlayerCreationFlag, "Vorlenmark.Raid.EPlayerCreationFlag")
{
    using E = EPlayerCreationFlag;
    t.Module("Raid.Logic").Flags();
    t.Member("None", E::None).Member("HorrorPassPremiumPurchased", E::HorrorPassPremiumPurchased);
    t.Member("RaidLoaded", E::RaidLoaded).Member("IgnoreStartingCards", E::IgnoreStartingCards);
    t.Member("IgnoreStartingRelics", E::IgnoreStartingRelics).Member("IgnoreStartingPotions", E::IgnoreStartingPotions);
    t.Member("IgnoreStartingEquipments", E::IgnoreStartingEquipments);
    t.Member("UseAlternativeHealth", E::UseAlternativeHealth).Member("HasPremium", E::HasPremium);
    t.Member("PvpPassPremiumPurchased", E::PvpPassPremiumPurchased).Member("HasAdvancedPremium", E::HasAdvancedPremium);
    t.Member("IgnoreStartingItems", E::IgnoreStartingItems);
}

} // namespace Raid

// The card, relic and potion records carry the same three member names on purpose: the
// GetKnownEntries templates fill Item, UpgradeStarting and UpgradeAllowed through whichever record
// PlayerItemInfoOf selects. Renaming a member in one record breaks the template for that item
// type.
SYS_DEFINE_TYPE(Raid::PlayerCardInfo, "Vorlenmark.Raid.PlayerCardInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Item", &PlayerCardInfo::Item);
    t.Field("UpgradeStarting", &PlayerCardInfo::UpgradeStarting);
    t.Field("UpgradeAllowed", &PlayerCardInfo::UpgradeAllowed);
}

SYS_DEFINE_TYPE(Raid::PlayerRelicInfo, "Vorlenmark.Raid.PlayerRelicInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Item", &PlayerRelicInfo::Item);
    t.Field("UpgradeStarting", &PlayerRelicInfo::UpgradeStarting);
    t.Field("UpgradeAllowed", &PlayerRelicInfo::UpgradeAllowed);
}

SYS_DEFINE_TYPE(Raid::PlayerPotionInfo, "Vorlenmark.Raid.PlayerPotionInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Item", &PlayerPotionInfo::Item);
    t.Field("UpgradeStarting", &PlayerPotionInfo::UpgradeStarting);
    t.Field("UpgradeAllowed", &PlayerPotionInfo::UpgradeAllowed);
}

SYS_DEFINE_TYPE(Raid::MaxDropPriority, "Vorlenmark.Raid.MaxDropPriority")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Cards", &MaxDropPriority::Cards);
    t.Field("Potions", &MaxDropPriority::Potions);
    t.Field("Relics", &MaxDropPriority::Relics);
}

// CreatePlayerData fills one of these from each VillageCharacterState tuple, so a new field here
// needs a matching tuple element or another source there.
SYS_DEFINE_TYPE(Raid::VillageCharacterInfo, "Vorlenmark.Raid.VillageCharacterInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Character", &VillageCharacterInfo::Character);
    t.Field("Reputation", &VillageCharacterInfo::Reputation);
    t.Field("AvailableDialogsRange", &VillageCharacterInfo::AvailableDialogsRange);
}

// The registered name is a string apart from the member pointer, so renaming a C++ member leaves
// the registered name as it was. A new member of the record has to be added here by hand to be
// registered.
SYS_DEFINE_TYPE(Raid::PlayerCreationData, "Vorlenmark.Raid.PlayerCreationData")
{
    using P = PlayerCreationData;
    t.Module("Raid.Logic").Serializable();
    t.Field("Character", &P::Character);
    t.Field("PlayerUid", &P::PlayerUid);
    t.Field("Nickname", &P::Nickname);
    t.Field("Customization", &P::Customization);
    t.Field("HealthMax", &P::HealthMax);
    t.Field("EnergyMax", &P::EnergyMax);
    t.Field("PotionsMaxCount", &P::PotionsMaxCount);
    t.Field("SilverMultiplier", &P::SilverMultiplier);
    t.Field("EnergyRestorePrice", &P::EnergyRestorePrice);
    t.Field("PercentLootRefuseGoDeeper", &P::PercentLootRefuseGoDeeper);
    t.Field("PercentLootDefeated", &P::PercentLootDefeated);
    t.Field("DeckCards", &P::DeckCards);
    t.Field("DeckRelics", &P::DeckRelics);
    t.Field("DeckPotions", &P::DeckPotions);
    t.Field("LootCards", &P::LootCards);
    t.Field("LootRelics", &P::LootRelics);
    t.Field("LootPotions", &P::LootPotions);
    t.Field("ColorlessCards", &P::ColorlessCards);
    t.Field("RestPotion", &P::RestPotion);
    t.Field("RestPotionFull", &P::RestPotionFull);
    t.Field("Equipments", &P::Equipments);
    t.Field("MaxDropPriority", &P::MaxDropPriority);
    t.Field("AllowableTokens", &P::AllowableTokens);
    t.Field("VillageCharacters", &P::VillageCharacters);
    t.Field("Flags", &P::Flags);
    t.Field("ShardHuntCurrency", &P::ShardHuntCurrency);
    t.Field("ResurrectPriceMod", &P::ResurrectPriceMod);
    t.Field("EnchantmentRerollPriceMod", &P::EnchantmentRerollPriceMod);
    t.Field("HexRerollPriceMod", &P::HexRerollPriceMod);
}

SYS_DEFINE_TYPE(Raid::Resources::DataRoot, "Vorlenmark.Raid.Resources.DataRoot")
{
    // Builds a separate attribute object per call. The root's AssetRef fields are the ones tagged
    // with it, each with a different mask; the direct asset pointers and arrays carry none.
    const auto mask = [](ResourceAssetMask m) { return std::make_shared<ResourceAssetAttribute>(m); };
    t.Module("Raid.Logic").Base<Resource>();
    t.Field("PrefabsDbStart", &DataRoot::PrefabsDbStart).WithAttribute(mask(ResourceAssetMask::StartDb));
    t.Field("MiscCards", &DataRoot::MiscCards);
    t.Field("SpecialCards", &DataRoot::SpecialCards);
    t.Field("SharedCards", &DataRoot::SharedCards);
    t.Field("SharedRelics", &DataRoot::SharedRelics);
    t.Field("SharedPotions", &DataRoot::SharedPotions);
    t.Field("AllHeroes", &DataRoot::AllHeroes);
    t.Field("AllCreatures", &DataRoot::AllCreatures);
    t.Field("RestPotion", &DataRoot::RestPotion);
    t.Field("RestPotionFull", &DataRoot::RestPotionFull);
    t.Field("StartingRelicsCount", &DataRoot::StartingRelicsCount);
    t.Field("StartingRandomRelics", &DataRoot::StartingRandomRelics);
    t.Field("StartingDebuffRelics", &DataRoot::StartingDebuffRelics);
    t.Field("ReRollPrices", &DataRoot::ReRollPrices);
    t.Field("EnchantmentLockIndex", &DataRoot::EnchantmentLockIndex);
    t.Field("BaseBuffs", &DataRoot::BaseBuffs);
    t.Field("AllBuffs", &DataRoot::AllBuffs);
    t.Field("RaidTokenDropModifierConfig", &DataRoot::RaidTokenDropModifierConfig);
    t.Field("RaidTokenDropModifier", &DataRoot::RaidTokenDropModifier);
    t.Field("RaidSilverDropModifierConfig", &DataRoot::RaidSilverDropModifierConfig);
    t.Field("RaidSilverDropModifier", &DataRoot::RaidSilverDropModifier);
    t.Field("AllSharedAbilities", &DataRoot::AllSharedAbilities);
    t.Field("DropDefault", &DataRoot::DropDefault);
    t.Field("ResurrectDefault", &DataRoot::ResurrectDefault);
    t.Field("DungeonStall", &DataRoot::DungeonStall);
    t.Field("UpgradesPerCamp", &DataRoot::UpgradesPerCamp);
    t.Field("UpgradesPerDragonAltar", &DataRoot::UpgradesPerDragonAltar);
    t.Field("EntitiesDatabase", &DataRoot::EntitiesDatabase).WithAttribute(mask(ResourceAssetMask::CommonDb));
    t.Field("PanelsDatabase", &DataRoot::PanelsDatabase).WithAttribute(mask(ResourceAssetMask::RaidDb));
    t.Field("PrefabsDbGameShop", &DataRoot::PrefabsDbGameShop).WithAttribute(mask(ResourceAssetMask::GameShopDb));
    t.Field("PurchasingRoot", &DataRoot::PurchasingRoot);
    t.Field("VillageRelationships", &DataRoot::VillageRelationships);
    t.Field("CustomizationData", &DataRoot::CustomizationData);
}

namespace Raid {

VillageCharacterInfo::VillageCharacterInfo() = default;
VillageCharacterInfo::VillageCharacterInfo(Sys::Blank b) : Object(b) {}
VillageCharacterInfo::~VillageCharacterInfo() = default;

PlayerCreationData::PlayerCreationData() = default;
PlayerCreationData::PlayerCreationData(const PlayerCreationData&) = default;
PlayerCreationData::PlayerCreationData(PlayerCreationData&&) noexcept = default;
PlayerCreationData& PlayerCreationData::operator=(const PlayerCreationData&) = default;
PlayerCreationData& PlayerCreationData::operator=(PlayerCreationData&&) noexcept = default;
PlayerCreationData::~PlayerCreationData() = default;

} // namespace Raid

namespace Raid::Resources {

namespace {

// Linear search by exact name in which the first match wins, so the order of the list decides
// between items of the same name. Elements are dereferenced without a test: pass only lists free
// of nulls, such as the filtered ones.
template <class T>
std::shared_ptr<T> FindByName(const std::vector<std::shared_ptr<T>>& items, std::string_view name)
{
    for (const auto& item : items)
        if (item->Name() == name)
            return item;
    return nullptr;
}

// Copies the items and leaves the source vector usable, where the header's ToArray moves them out.
// The array gets its full size first and is then assigned element by element, so T must be default
// constructible. An empty vector gives an empty array.
template <class T>
Sys::Array<T> MakeArray(const std::vector<T>& items)
{
    Sys::Array<T> result(items.size());
    std::copy(items.begin(), items.end(), result.begin());
    return result;
}

} // namespace

DataRoot::DataRoot() = default;
// Both drop modifiers start at 0 here, since a constructor's initializer replaces the 1.0f given
// in the class. The default constructor keeps 1.0f, so the two ways of building a root differ
// until the modifiers are set.
DataRoot::DataRoot(Sys::Blank b)
    : Resource(b), RaidTokenDropModifier(0), RaidSilverDropModifier(0)
{
}
DataRoot::~DataRoot() = default;

// Heroes are tested for presence only, not for a Hidden state, while the cards of each hero go
// through the same filter as the other lists. Nothing removes duplicates; a caller that counts
// cards must do so itself.
std::vector<std::shared_ptr<Card>> DataRoot::AllCardsWithHeroes() const
{
    auto result = FilterItems(SharedCards);
    const auto append = [&](const Sys::Array<std::shared_ptr<Card>>& items) {
        auto filtered = FilterItems(items);
        result.insert(result.end(), filtered.begin(), filtered.end());
    };
    for (const auto& hero : AllHeroes)
        if (IsAlive(hero))
            append(hero->ExclusiveCards);
    append(SpecialCards);
    append(MiscCards);
    return result;
}

// Builds the whole combined list on each call, so keep the result rather than calling this in a
// loop. Hidden cards are not found, and with equal names a shared card wins over a hero's, a
// special or a misc one.
std::shared_ptr<Card> DataRoot::GetCardByName(std::string_view itemName) const
{
    return FindByName(AllCardsWithHeroes(), itemName);
}

std::shared_ptr<Hero> DataRoot::GetHeroByName(std::string_view heroName) const
{
    // Presence is tested before the name is read, which keeps empty slots in AllHeroes from being
    // dereferenced.
    for (const auto& hero : AllHeroes)
        if (IsAlive(hero) && hero->Name() == heroName)
            return hero;
    return nullptr;
}

// A card listed both as exclusive and as shared ends up as one key in its exclusive position,
// because Set on an existing key only rewrites the level, and the level is the same in both
// passes.
KnownItems<Card> DataRoot::GetDefaultKnownCards(const Hero& hero, std::int32_t upgrade) const
{
    KnownItems<Card> result;
    GetKnownItems(hero.ExclusiveCards, result, upgrade);
    GetKnownItems(SharedCards, result, upgrade);
    return result;
}

// Misc cards are added last, so the default cards keep their positions. Special cards and the
// exclusive cards of other heroes stay out.
KnownItems<Card> DataRoot::GetDebugKnownCards(const Hero& hero, std::int32_t upgrade) const
{
    auto result = GetDefaultKnownCards(hero, upgrade);
    GetKnownItems(MiscCards, result, upgrade);
    return result;
}

KnownItems<Relic> DataRoot::GetDefaultKnownRelics(const Hero& hero, std::int32_t upgrade) const
{
    KnownItems<Relic> result;
    GetKnownItems(hero.ExclusiveRelics, result, upgrade);
    GetKnownItems(SharedRelics, result, upgrade);
    return result;
}

KnownItems<Potion> DataRoot::GetDefaultKnownPotions(const Hero& hero, std::int32_t upgrade) const
{
    KnownItems<Potion> result;
    GetKnownItems(hero.ExclusivePotions, result, upgrade);
    GetKnownItems(SharedPotions, result, upgrade);
    return result;
}

// Searches only this hero's exclusive relics and the shared ones, exclusive first; another hero's
// relic gives null. The level 0 is a filler, as only the keys are read. The returned pointer is a
// copy and outlives the temporary map.
std::shared_ptr<Relic> DataRoot::GetRelicByName(const Hero& hero, std::string_view itemName) const
{
    for (auto&& pair : GetDefaultKnownRelics(hero, 0))
        if (pair.Key->Name() == itemName)
            return pair.Key;
    return nullptr;
}

std::shared_ptr<Potion> DataRoot::GetPotionByName(const Hero& hero, std::string_view itemName) const
{
    for (auto&& pair : GetDefaultKnownPotions(hero, 0))
        if (pair.Key->Name() == itemName)
            return pair.Key;
    return nullptr;
}

// The base buffs are converted to Buff pointers as they are copied. Unlike the item queries, this
// one tests neither presence nor state, so a caller must be ready for whatever the two arrays
// hold.
std::vector<std::shared_ptr<Buff>> DataRoot::GetDefaultKnownBuffs() const
{
    std::vector<std::shared_ptr<Buff>> result(BaseBuffs.begin(), BaseBuffs.end());
    result.insert(result.end(), AllBuffs.begin(), AllBuffs.end());
    return result;
}

// A null known map empties the matching list even when starting or extra items were gathered: with
// a null `relicsKnown`, DeckRelics is empty whatever the hero starts with. An empty map differs:
// deck items then pass at level 0. Pass an empty map, not null, for a player without upgrades.
Raid::PlayerCreationData DataRoot::CreatePlayerData(
    std::string playerUid, const std::shared_ptr<Hero>& hero, std::string nickname,
    const Sys::Dictionary<Common::Resources::ECustomizationType, std::shared_ptr<Common::Resources::CustomizationItemData>>*
        customization,
    const KnownItems<Card>* cardsKnown, const KnownItems<Card>* cardsLoot, const KnownItems<Potion>* potionsKnown,
    const KnownItems<Potion>* potionsLoot, const KnownItems<Relic>* relicsKnown, const KnownItems<Relic>* relicsLoot,
    const KnownItems<Relic>* equipmentsKnown, std::int32_t energyMax, std::int32_t silverMultiplier,
    const std::vector<Common::Resources::CurrencyEntry>* allowableTokens,
    const std::vector<VillageCharacterState>* villageCharacters, const std::vector<std::shared_ptr<Card>>* startingCards,
    const std::vector<std::shared_ptr<Relic>>* extraRelics, const std::vector<std::shared_ptr<Potion>>* extraPotions,
    const std::vector<std::shared_ptr<Relic>>* extraEquipments, const Raid::MaxDropPriority& maxDropPriority,
    Raid::EPlayerCreationFlag flags) const
{
    using Raid::EPlayerCreationFlag;
    // The hero is dereferenced throughout the rest of the method.
    SYS_ASSERT(hero != nullptr, "CreatePlayerData needs a hero");

    std::vector<std::shared_ptr<Card>> deck;
    // A given list replaces the hero's cards completely and the ignore flag is not consulted. An
    // empty list therefore means an empty deck, while null falls back to the hero's cards.
    if (startingCards) {
        deck = *startingCards;
    } else if (!HasAnyFlag(flags, EPlayerCreationFlag::IgnoreStartingCards)) {
        // Each copy becomes its own deck element: a card with Count 3 and another with Count 1
        // give four elements, and later four separate entries. A Count of 0 or less adds nothing.
        for (const auto& entry : hero->StartingCards)
            if (IsAlive(entry.Card))
                for (std::int32_t i = 0; i < entry.Count; ++i)
                    deck.push_back(entry.Card);
    }

    std::vector<std::shared_ptr<Relic>> relics;
    // The flag drops only the hero's own relics; extras are appended either way. Potions below
    // follow the same rule, unlike cards, where the caller's list replaces the hero's.
    if (!HasAnyFlag(flags, EPlayerCreationFlag::IgnoreStartingRelics))
        relics.assign(hero->StartingRelics.begin(), hero->StartingRelics.end());
    if (extraRelics)
        relics.insert(relics.end(), extraRelics->begin(), extraRelics->end());

    std::vector<std::shared_ptr<Potion>> potions;
    if (!HasAnyFlag(flags, EPlayerCreationFlag::IgnoreStartingPotions))
        potions.assign(hero->StartingPotions.begin(), hero->StartingPotions.end());
    if (extraPotions)
        potions.insert(potions.end(), extraPotions->begin(), extraPotions->end());

    std::vector<std::shared_ptr<Relic>> equipment;
    // Only the keys are taken here; the levels are looked up again in the same map when the
    // entries are made. Extra equipment is appended even under the ignore flag, and an item
    // present in both sources is listed twice.
    if (equipmentsKnown && equipmentsKnown->Count() > 0 && !HasAnyFlag(flags, EPlayerCreationFlag::IgnoreStartingEquipments))
        for (auto&& pair : *equipmentsKnown)
            equipment.push_back(pair.Key);
    if (extraEquipments)
        equipment.insert(equipment.end(), extraEquipments->begin(), extraEquipments->end());

    Raid::PlayerCreationData data;
    data.Character = hero;
    data.PlayerUid = std::move(playerUid);
    data.Nickname = std::move(nickname);
    if (customization)
        data.Customization = *customization;
    data.HealthMax = HasAnyFlag(flags, EPlayerCreationFlag::UseAlternativeHealth) ? hero->AlternativeHealth : hero->Health;
    data.EnergyMax = energyMax;
    data.PotionsMaxCount = hero->PotionsMaxCount;
    data.PercentLootRefuseGoDeeper = hero->LootWhenRefuseGoDeeper;
    data.PercentLootDefeated = hero->PercentLootDefeated;
    // Passing unknown items keeps a starting card the player has no level for. With MaxUpgrade 3,
    // a known level of 5 gives starting 3 and allowed 3, level 1 gives 1 and 2, and an unknown
    // card gives 0 and 1.
    data.DeckCards = GetKnownEntries<Card>(deck, cardsKnown, true);
    // Unknown cards are left out this time, so these are the shared cards that `cardsKnown` holds.
    // This must be filled before the loot cards are filtered below.
    data.ColorlessCards = GetKnownEntries<Card>(SharedCards, cardsKnown, false);
    data.DeckRelics = GetKnownEntries<Relic>(relics, relicsKnown, true);
    // The one-argument form lists the map itself, in its order, and takes each level without
    // capping it at MaxUpgrade.
    data.LootRelics = GetKnownEntries<Relic>(relicsLoot);
    data.DeckPotions = GetKnownEntries<Potion>(potions, potionsKnown, true);
    data.LootPotions = GetKnownEntries<Potion>(potionsLoot);
    data.Equipments = GetKnownEntries<Relic>(equipment, equipmentsKnown, true);
    // Rest potions bypass `potionsKnown`: only Item is set and the upgrade fields keep the
    // record's defaults. An absent potion gives null, so readers of RestPotion and RestPotionFull
    // must test for it.
    const auto restEntry = [](const std::shared_ptr<Potion>& potion) -> std::shared_ptr<PlayerPotionInfo> {
        if (!IsAlive(potion))
            return nullptr;
        auto entry = Sys::MakeShared<PlayerPotionInfo>();
        entry->Item = potion;
        return entry;
    };
    data.RestPotion = restEntry(RestPotion);
    data.RestPotionFull = restEntry(RestPotionFull);
    if (allowableTokens)
        data.AllowableTokens = MakeArray(*allowableTokens);
    if (villageCharacters) {
        std::vector<std::shared_ptr<VillageCharacterInfo>> infos;
        // The names bind by position to the VillageCharacterState tuple, so reordering that tuple
        // changes what lands in each field.
        for (const auto& [character, reputation, dialogs] : *villageCharacters) {
            auto info = Sys::MakeShared<VillageCharacterInfo>();
            info->Character = character;
            info->Reputation = reputation;
            info->AvailableDialogsRange = dialogs;
            infos.push_back(std::move(info));
        }
        data.VillageCharacters = MakeArray(infos);
    }
    data.MaxDropPriority = maxDropPriority;

    std::vector<std::shared_ptr<PlayerCardInfo>> lootCards;
    // Keeps the loot cards that are neither starting nor colorless, compared by asset pointer.
    // From a loot map of a starting card, a known shared card and one other, only the last
    // remains. Kept entries are shared, not rebuilt.
    for (const auto& entry : GetKnownEntries<Card>(cardsLoot)) {
        // Tests the hero's own starting list, not the deck built above, so these cards stay out of
        // the loot even when `startingCards` replaced them or the flag left them out.
        const bool starting = std::any_of(hero->StartingCards.begin(), hero->StartingCards.end(),
                                          [&](const CardEntry& start) { return start.Card == entry->Item; });
        const bool colorless = std::any_of(data.ColorlessCards.begin(), data.ColorlessCards.end(),
                                           [&](const auto& shared) { return shared->Item == entry->Item; });
        if (!starting && !colorless)
            lootCards.push_back(entry);
    }
    data.LootCards = MakeArray(lootCards);

    data.SilverMultiplier = silverMultiplier;
    data.Flags = flags;
    // The values from here to the currency come from no argument and are the same for each record;
    // a caller that needs others sets them on the returned record.
    data.ResurrectPriceMod = 1.0f;
    data.EnchantmentRerollPriceMod = 1.0f;
    data.HexRerollPriceMod = 1.0f;
    data.EnergyRestorePrice = 0;
    data.ShardHuntCurrency = Common::Resources::ECurrency::None;
    return data;
}

} // namespace Raid::Resources
