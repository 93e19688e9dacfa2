/*
 * Declares data types with almost no behaviour: PlayerCreationData gathers lists of small entry
 * objects, and a card, relic or potion entry pairs a shared game asset with two upgrade levels.
 * PlayerItemInfoOf links an asset type to its entry type at compile time, so templated code can
 * handle the three kinds alike. The fields are public and no method here validates them, so a
 * reader has to expect null links and zero limits.
 */
#pragma once
// The creation record of a raid player: everything a player brings into a raid (hero, deck,
// relics, potions, equipment, loot pools, tokens, village characters). The raid data root fills
// it; the raid player's run state reads it. Registered under "Vorlenmark.Raid".

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Math/VectorInt.h"

namespace Common::Resources {
// The fixed underlying type lets this enum be used by value as a dictionary key below without its
// enumerators. It must match the type in the full definition, or the code does not compile.
enum class ECustomizationType : std::uint8_t;
class CustomizationItemData;
class VillageCharacter;
} // namespace Common::Resources

namespace Raid {

// The values are bits to be combined, so test them with a mask and not with ==. RaidLoaded
// together with IgnoreStartingCards is 2 + 4 = 6.
enum class EPlayerCreationFlag : std::int32_t {
    None = 0,
    HorrorPassPremiumPurchased = 1,
    RaidLoaded = 2,
    IgnoreStartingCards = 4,
    IgnoreStartingRelics = 8,
    IgnoreStartingPotions = 16,
    IgnoreStartingEquipments = 32,
    UseAlternativeHealth = 64,
    HasPremium = 128,
    PvpPassPremiumPurchased = 256,
    HasAdvancedPremium = 512,
    // A union of the four IgnoreStarting bits: 4 + 8 + 16 + 32 = 60. A test for any bit of it
    // succeeds when just one kind is ignored; to learn that all four are, compare the masked value
    // with 60.
    IgnoreStartingItems = 60,
};
SYS_TYPE_OF(EPlayerCreationFlag);
SYS_FLAG_ENUM(EPlayerCreationFlag);

// An item the player brings, with its starting and highest allowed upgrade level.
class PlayerCardInfo : public Sys::Object {
    SYS_OBJECT(PlayerCardInfo)

public:
    PlayerCardInfo() = default;
    // The member initializers below still run here, so a blank entry also starts with a null Item
    // and both levels at 0.
    explicit PlayerCardInfo(Sys::Blank b) : Object(b) {}

    std::shared_ptr<Resources::Card> Item;
    std::int32_t UpgradeStarting = 0;
    std::int32_t UpgradeAllowed = 0;
};

class PlayerRelicInfo : public Sys::Object {
    SYS_OBJECT(PlayerRelicInfo)

public:
    PlayerRelicInfo() = default;
    explicit PlayerRelicInfo(Sys::Blank b) : Object(b) {}

    std::shared_ptr<Resources::Relic> Item;
    std::int32_t UpgradeStarting = 0;
    std::int32_t UpgradeAllowed = 0;
};

class PlayerPotionInfo : public Sys::Object {
    SYS_OBJECT(PlayerPotionInfo)

public:
    PlayerPotionInfo() = default;
    explicit PlayerPotionInfo(Sys::Blank b) : Object(b) {}

    std::shared_ptr<Resources::Potion> Item;
    std::int32_t UpgradeStarting = 0;
    std::int32_t UpgradeAllowed = 0;
};

// The entry type of each item type.
template <class T>
struct PlayerItemInfoOf;
// The primary template has no body, so asking for the entry type of an asset without a
// specialization, such as Building, fails at compile time. A new item kind needs its own
// specialization.
template <>
struct PlayerItemInfoOf<Resources::Card> {
    using Type = PlayerCardInfo;
};
template <>
struct PlayerItemInfoOf<Resources::Relic> {
    using Type = PlayerRelicInfo;
};
template <>
struct PlayerItemInfoOf<Resources::Potion> {
    using Type = PlayerPotionInfo;
};

// Links the assets directly, without entry objects, so no upgrade levels travel with these lists.
struct MaxDropPriority {
    SYS_TYPE(MaxDropPriority)

    Sys::Array<std::shared_ptr<Resources::Card>> Cards;
    Sys::Array<std::shared_ptr<Resources::Potion>> Potions;
    Sys::Array<std::shared_ptr<Resources::Relic>> Relics;
};

class VillageCharacterInfo : public Sys::Object {
    SYS_OBJECT(VillageCharacterInfo)

public:
    VillageCharacterInfo();
    explicit VillageCharacterInfo(Sys::Blank b);
    ~VillageCharacterInfo() override;

    // VillageCharacter is only forward-declared here; code that reads through this link must
    // include its definition.
    std::shared_ptr<Common::Resources::VillageCharacter> Character;
    float Reputation = 0;
    Sys::Vector2Int AvailableDialogsRange;
};

// Empty containers stand for "none" (containers are values here).
struct PlayerCreationData {
    SYS_TYPE(PlayerCreationData)

    PlayerCreationData();
    PlayerCreationData(const PlayerCreationData&);
    PlayerCreationData(PlayerCreationData&&) noexcept;
    PlayerCreationData& operator=(const PlayerCreationData&);
    PlayerCreationData& operator=(PlayerCreationData&&) noexcept;
    ~PlayerCreationData();

    std::shared_ptr<Resources::Hero> Character;
    std::string PlayerUid;
    std::string Nickname;
    Sys::Dictionary<Common::Resources::ECustomizationType, std::shared_ptr<Common::Resources::CustomizationItemData>>
        Customization;
    std::int32_t HealthMax = 0;
    std::int32_t EnergyMax = 0;
    std::int32_t PotionsMaxCount = 0;
    std::int32_t SilverMultiplier = 0;
    std::int32_t EnergyRestorePrice = 0;
    // Rows for LootWhenEscapeRate::GetRate, which takes the first row that fits, so their order
    // matters.
    Sys::Array<Resources::LootWhenEscapeRate> PercentLootRefuseGoDeeper;
    std::int32_t PercentLootDefeated = 0;
    // Copying the array copies shared pointers, not entries: a level changed through one copy is
    // seen through the other.
    Sys::Array<std::shared_ptr<PlayerCardInfo>> DeckCards;
    Sys::Array<std::shared_ptr<PlayerRelicInfo>> DeckRelics;
    Sys::Array<std::shared_ptr<PlayerPotionInfo>> DeckPotions;
    Sys::Array<std::shared_ptr<PlayerCardInfo>> LootCards;
    Sys::Array<std::shared_ptr<PlayerRelicInfo>> LootRelics;
    Sys::Array<std::shared_ptr<PlayerPotionInfo>> LootPotions;
    Sys::Array<std::shared_ptr<PlayerCardInfo>> ColorlessCards;
    std::shared_ptr<PlayerPotionInfo> RestPotion;
    std::shared_ptr<PlayerPotionInfo> RestPotionFull;
    // Equipment pieces are relic assets, hence the relic entry type; they are kept in a list apart
    // from DeckRelics.
    Sys::Array<std::shared_ptr<PlayerRelicInfo>> Equipments;
    // The type is qualified because the member has the same name and hides it inside the struct.
    Raid::MaxDropPriority MaxDropPriority;
    Sys::Array<Common::Resources::CurrencyEntry> AllowableTokens;
    Sys::Array<std::shared_ptr<VillageCharacterInfo>> VillageCharacters;
    EPlayerCreationFlag Flags = EPlayerCreationFlag::None;
    Common::Resources::ECurrency ShardHuntCurrency = Common::Resources::ECurrency::None;
    float ResurrectPriceMod = 0;
    float EnchantmentRerollPriceMod = 0;
    float HexRerollPriceMod = 0;
};

} // namespace Raid
