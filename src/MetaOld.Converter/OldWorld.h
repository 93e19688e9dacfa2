/*
 * Declares the object graph into which a major 22 profile is loaded and from which it is written
 * out again. RootOld is the top: it holds the acts, buildings, wallet, quests and offers through
 * shared_ptr, and these refer in turn to data assets in the two Resources namespaces. An asset
 * here carries little more than its guid, because the converter's resource manager makes it as a
 * blank on first request. Logic and Resources often use one class name, such as ActOld, for both
 * an object and its asset, so code inside Logic has to qualify the asset's name.
 */
#pragma once
// The village profile as major 22 saved it: classes that hold data only, with the field names and
// field types of that form, in its declared order, so that the binary reader's field tables built
// from them read such a profile byte for byte. Their constructors make empty containers and no rule
// of the game runs on them. Each is registered under a name of its own ("Vorlenmark.Meta22...."),
// but reads and writes under the type id the converter's override table gives it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Time/DateTime.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace Raid::Resources {
// Forward declarations are enough, because this header holds these types only through shared_ptr
// or names them as template arguments. Code that creates one or reads its members needs the full
// definition.
class Building;
class Card;
class Creature;
class Potion;
class Relic;
} // namespace Raid::Resources

// ---- old data assets (references of the old profile) ----

namespace Meta22::Resources {

// The converter never loads the asset behind such a reference. FakeResourceManager::GetResource
// creates a blank through the type information and sets its guid and name, so a class without
// fields can carry the reference from the binary input to the JSON output.
class ActOld final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(ActOld)
public:
    ActOld() = default;
    explicit ActOld(Sys::Blank b) : Resource(b) {}
};

class DataRootOld final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(DataRootOld)
public:
    DataRootOld() = default;
    explicit DataRootOld(Sys::Blank b) : Resource(b) {}
};

class DungeonOld final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(DungeonOld)
public:
    DungeonOld() = default;
    explicit DungeonOld(Sys::Blank b) : Resource(b) {}
};

class HeroOld final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(HeroOld)
public:
    HeroOld() = default;
    explicit HeroOld(Sys::Blank b) : Resource(b) {}
};

class QuestOld final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(QuestOld)
public:
    QuestOld() = default;
    explicit QuestOld(Sys::Blank b) : Resource(b) {}
};

// Gives the ResearchItem instantiations one base that does not depend on the item type.
class ResearchItemBase : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(ResearchItemBase)
public:
    ResearchItemBase() = default;
    explicit ResearchItemBase(Sys::Blank b) : Resource(b) {}
};

// Registered as "Vorlenmark.Meta22.Resources.ResearchItem`1[T]" for the four raid item types.
template <class T>
class ResearchItem : public ResearchItemBase {
    SYS_OBJECT(ResearchItem)
public:
    // Stays null in the assets the converter makes: the blank constructor leaves it empty, and
    // GetResource fills in only the guid and the name. Code that reads it has to allow for null.
    std::shared_ptr<T> Item;

protected:
    // Protected, so the template cannot be created on its own but only as the base of a concrete
    // class such as CardOld.
    ResearchItem() = default;
    explicit ResearchItem(Sys::Blank b) : ResearchItemBase(b) {}
};
// These declarations stand before the classes that derive from the instantiations, because C++
// requires a member specialization to be declared before any use that would instantiate it. A
// further item type needs its own declaration here and a definition in one source file.
template <>
const Sys::TypeInfo& ResearchItem<Raid::Resources::Card>::SysStaticType();
template <>
const Sys::TypeInfo& ResearchItem<Raid::Resources::Potion>::SysStaticType();
template <>
const Sys::TypeInfo& ResearchItem<Raid::Resources::Relic>::SysStaticType();
template <>
const Sys::TypeInfo& ResearchItem<Raid::Resources::Building>::SysStaticType();

class CardOld final : public ResearchItem<Raid::Resources::Card> {
    SYS_OBJECT(CardOld)
public:
    CardOld() = default;
    explicit CardOld(Sys::Blank b) : ResearchItem(b) {}
};

class PotionOld final : public ResearchItem<Raid::Resources::Potion> {
    SYS_OBJECT(PotionOld)
public:
    PotionOld() = default;
    explicit PotionOld(Sys::Blank b) : ResearchItem(b) {}
};

class RelicOld final : public ResearchItem<Raid::Resources::Relic> {
    SYS_OBJECT(RelicOld)
public:
    RelicOld() = default;
    explicit RelicOld(Sys::Blank b) : ResearchItem(b) {}
};

// Shares the base ResearchItem<Relic> with RelicOld, so the base type cannot tell equipment from
// relics; only the concrete class does. The override table gives the two classes different names.
class EquipmentOld final : public ResearchItem<Raid::Resources::Relic> {
    SYS_OBJECT(EquipmentOld)
public:
    EquipmentOld() = default;
    explicit EquipmentOld(Sys::Blank b) : ResearchItem(b) {}
};

class BuildingOld final : public ResearchItem<Raid::Resources::Building> {
    SYS_OBJECT(BuildingOld)
public:
    BuildingOld() = default;
    explicit BuildingOld(Sys::Blank b) : ResearchItem(b) {}
};

} // namespace Meta22::Resources

namespace Common22::Resources {

class GameShopItemDataOld : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(GameShopItemDataOld)
public:
    GameShopItemDataOld() = default;
    explicit GameShopItemDataOld(Sys::Blank b) : Resource(b) {}
};

class SpecialOfferDataOld final : public GameShopItemDataOld {
    SYS_OBJECT(SpecialOfferDataOld)
public:
    SpecialOfferDataOld() = default;
    explicit SpecialOfferDataOld(Sys::Blank b) : GameShopItemDataOld(b) {}
};

// The values belong to the saved form and must stay fixed. Token kinds start at 100, and each
// context kind lies five above its plain one: TokenCard is 100 and TokenCardContext 105,
// TokenEquipment is 104 and TokenEquipmentContext 109.
enum class ECurrency : std::int32_t {
    None = 0,
    Silver = 1,
    Energy = 2,
    Gold = 3,
    Real = 4,
    TokenCard = 100,
    TokenPotion = 101,
    TokenRelic = 102,
    TokenBuilding = 103,
    TokenEquipment = 104,
    TokenCardContext = 105,
    TokenPotionContext = 106,
    TokenRelicContext = 107,
    TokenBuildingContext = 108,
    TokenEquipmentContext = 109,
};
SYS_TYPE_OF(ECurrency);

struct CurrencyEntryOld {
    SYS_TYPE(CurrencyEntryOld)

    ECurrency Type = ECurrency::None;
    // Second half of the key. It is null by default, and entries that both leave it null are told
    // apart by Type alone.
    std::shared_ptr<Platform::Logic::Resources::Resource> Bind;

    // Assets are compared by address, not by guid. This works because GetResource returns one
    // object per guid for as long as the same manager is used; two objects for one guid would
    // count as two different currencies.
    bool operator==(const CurrencyEntryOld& other) const noexcept { return Type == other.Type && Bind == other.Bind; }
};

struct CurrencyRewardOld {
    SYS_TYPE(CurrencyRewardOld)

    CurrencyEntryOld Item;
    // Held as text rather than as a number, and no code here parses it.
    std::string Amount;
};

} // namespace Common22::Resources

// Placed ahead of WalletOld, whose dictionary is keyed by CurrencyEntryOld, since a std::hash
// specialization must be declared before anything instantiates it.
template <>
struct std::hash<Common22::Resources::CurrencyEntryOld> {
    std::size_t operator()(const Common22::Resources::CurrencyEntryOld& entry) const noexcept
    {
        // Uses the same two fields that operator== compares, so equal entries get equal hashes.
        // For Gold with no bound asset the result is hash(3) * 31 + hash(null pointer). The
        // arithmetic is unsigned, so a large product wraps. The result depends on an address and
        // has no meaning outside the running process.
        return std::hash<std::int32_t>()(static_cast<std::int32_t>(entry.Type)) * 31u +
               std::hash<const void*>()(entry.Bind.get());
    }
};

// ---- the old world ----

namespace Common22::Logic {

class WorldVariableHostOld : public Tidewell::WorldObject {
    SYS_OBJECT(WorldVariableHostOld)
public:
    explicit WorldVariableHostOld(Sys::Blank b) : WorldObject(b) {}
    explicit WorldVariableHostOld(Tidewell::IWorld& world) : WorldObject(world) {}

    // Boxed values under string keys, so one dictionary can mix value types. Each building class
    // has it too, by way of BuildingOld.
    Sys::Dictionary<std::string, Sys::Box> vars_;
};

class WalletOld final : public Tidewell::WorldObject {
    SYS_OBJECT(WalletOld)
public:
    explicit WalletOld(Sys::Blank b) : WorldObject(b) {}
    explicit WalletOld(Tidewell::IWorld& world) : WorldObject(world) {}

    // Holds one number per distinct pair of Type and Bind, so two TokenCardContext entries bound
    // to different assets are counted apart.
    Sys::Dictionary<Resources::CurrencyEntryOld, std::int32_t> items_;
};

} // namespace Common22::Logic

namespace Meta22::Logic {

// Dungeon1 is 0, so a root into which no stage was read stands at the first one. The values are
// not consecutive: after AfterTwoWins at 7 comes Finished at 255.
enum class ETutorialStage : std::int32_t {
    Dungeon1 = 0,
    TownHall = 1,
    RaidStart = 2,
    Dungeon2 = 3,
    Quests = 4,
    MagicTower = 5,
    FiveDeaths = 6,
    AfterTwoWins = 7,
    Finished = 255,
};
SYS_TYPE_OF(ETutorialStage);

// Needed because DungeonOld points back to its act while ActOld holds its dungeons. This is the
// world object in Logic, not the asset of the same name in Resources.
class ActOld;

class DungeonOld final : public Tidewell::WorldObject {
    SYS_OBJECT(DungeonOld)
public:
    // Both constructors end with the same values: this one names the zeroes, the other takes them
    // from the member initializers. A changed default has to be changed in both places.
    explicit DungeonOld(Sys::Blank b) : WorldObject(b), _retries(0), _isCleared(false), _step(0) {}
    explicit DungeonOld(Tidewell::IWorld& world) : WorldObject(world) {}

    // Weak because the act holds its dungeons by shared_ptr; a strong pointer back would close a
    // cycle and neither side would be freed. lock() gives null when no act was set or the act is
    // gone.
    std::weak_ptr<ActOld> _owner;
    std::shared_ptr<Resources::DungeonOld> _data;
    std::int32_t _retries = 0;
    bool _isCleared = false;
    std::uint32_t _step = 0;
};

class ActOld final : public Tidewell::WorldObject {
    SYS_OBJECT(ActOld)
public:
    explicit ActOld(Sys::Blank b) : WorldObject(b) {}
    explicit ActOld(Tidewell::IWorld& world) : WorldObject(world) {}

    std::shared_ptr<Resources::ActOld> _data;
    // RetypeActDungeons looks this field up in the JSON under the key "_dungeons". If the name
    // changed here alone, it would skip the act without an error and the dungeons would keep the
    // standalone type id.
    std::vector<std::shared_ptr<DungeonOld>> _dungeons;
};

class BuildingOld : public Common22::Logic::WorldVariableHostOld {
    SYS_OBJECT(BuildingOld)
public:
    explicit BuildingOld(Sys::Blank b) : WorldVariableHostOld(b), _upgrade(0) {}
    explicit BuildingOld(Tidewell::IWorld& world) : WorldVariableHostOld(world) {}

    std::int32_t _upgrade = 0;
    std::shared_ptr<Resources::BuildingOld> _data;
};

// Registered as "Vorlenmark.Meta22.Logic.ResearchBuildingOld`2[DR,DM]" for the four buildings.
template <class DR, class DM>
class ResearchBuildingOld : public BuildingOld {
    SYS_OBJECT(ResearchBuildingOld)
public:
    // Both containers refer to the raid item itself (DR), not to the old asset that wraps it (DM).
    // DM appears in no field; it keeps the instantiations distinct, so MerchantOld and ForgeOld,
    // both built on Relic, have separate base types.
    Sys::Dictionary<std::shared_ptr<DR>, std::int32_t> _unlocked;
    std::vector<std::shared_ptr<DR>> _locked;

protected:
    explicit ResearchBuildingOld(Sys::Blank b) : BuildingOld(b) {}
    explicit ResearchBuildingOld(Tidewell::IWorld& world) : BuildingOld(world) {}
};
// Each use declares SysStaticType for one pair of arguments, ahead of the building class that
// derives from that pair. The macro is undefined right after its last use, so it does not reach
// files that include this header.
#define META22_RESEARCH_BUILDING_TYPE(DR, DM)                                                                   \
    template <>                                                                                                 \
    const Sys::TypeInfo& ResearchBuildingOld<DR, DM>::SysStaticType();
META22_RESEARCH_BUILDING_TYPE(Raid::Resources::Card, Resources::CardOld)
META22_RESEARCH_BUILDING_TYPE(Raid::Resources::Potion, Resources::PotionOld)
META22_RESEARCH_BUILDING_TYPE(Raid::Resources::Relic, Resources::RelicOld)
META22_RESEARCH_BUILDING_TYPE(Raid::Resources::Relic, Resources::EquipmentOld)
#undef META22_RESEARCH_BUILDING_TYPE

class MagicTowerOld final : public ResearchBuildingOld<Raid::Resources::Card, Resources::CardOld> {
    SYS_OBJECT(MagicTowerOld)
public:
    explicit MagicTowerOld(Sys::Blank b) : ResearchBuildingOld(b) {}
    explicit MagicTowerOld(Tidewell::IWorld& world) : ResearchBuildingOld(world) {}
};

class LaboratoryOld final : public ResearchBuildingOld<Raid::Resources::Potion, Resources::PotionOld> {
    SYS_OBJECT(LaboratoryOld)
public:
    explicit LaboratoryOld(Sys::Blank b) : ResearchBuildingOld(b) {}
    explicit LaboratoryOld(Tidewell::IWorld& world) : ResearchBuildingOld(world) {}
};

class MerchantOld final : public ResearchBuildingOld<Raid::Resources::Relic, Resources::RelicOld> {
    SYS_OBJECT(MerchantOld)
public:
    explicit MerchantOld(Sys::Blank b) : ResearchBuildingOld(b) {}
    explicit MerchantOld(Tidewell::IWorld& world) : ResearchBuildingOld(world) {}
};

class ForgeOld final : public ResearchBuildingOld<Raid::Resources::Relic, Resources::EquipmentOld> {
    SYS_OBJECT(ForgeOld)
public:
    explicit ForgeOld(Sys::Blank b) : ResearchBuildingOld(b) {}
    explicit ForgeOld(Tidewell::IWorld& world) : ResearchBuildingOld(world) {}

    // Keyed by an enum value, whereas the inherited _unlocked and _locked refer to relics by
    // pointer.
    Sys::Dictionary<Raid::Resources::EEquipment, std::int32_t> _equipment;
};

class TempleOld final : public BuildingOld {
    SYS_OBJECT(TempleOld)
public:
    explicit TempleOld(Sys::Blank b) : BuildingOld(b) {}
    explicit TempleOld(Tidewell::IWorld& world) : BuildingOld(world) {}
};

struct DungeonInfoOld {
    SYS_TYPE(DungeonInfoOld)

    std::uint32_t Wins = 0;
    std::uint32_t Deaths = 0;
};

struct StatisticsOld {
    SYS_TYPE(StatisticsOld)

    StatisticsOld();
    // Declaring the copy operations and the destructor suppresses the implicit move operations, so
    // moving a StatisticsOld copies both dictionaries.
    StatisticsOld(const StatisticsOld&);
    StatisticsOld& operator=(const StatisticsOld&);
    ~StatisticsOld();

    std::uint32_t LevelMaxReached = 0;
    std::uint32_t EnemiesNormalKilled = 0;
    std::uint32_t EnemiesEliteKilled = 0;
    std::uint32_t EnemiesBossKilled = 0;
    std::uint32_t RoomsExplored = 0;
    std::uint32_t TimeSpentInSeconds = 0;
    std::uint32_t SilverSpent = 0;
    Sys::Dictionary<std::shared_ptr<Raid::Resources::Creature>, std::int32_t> Kills;
    // Keyed by the dungeon's asset, not by the world object of the same name, so the counts do not
    // depend on a dungeon object being alive.
    Sys::Dictionary<std::shared_ptr<Resources::DungeonOld>, DungeonInfoOld> Dungeons;
};

class TownHallOld final : public BuildingOld {
    SYS_OBJECT(TownHallOld)
public:
    explicit TownHallOld(Sys::Blank b) : BuildingOld(b) {}
    explicit TownHallOld(Tidewell::IWorld& world) : BuildingOld(world) {}

    // Held by value, so unlike the parts of the root it is never null.
    StatisticsOld _total;
};

class QuestOld final : public Tidewell::WorldObject {
    SYS_OBJECT(QuestOld)
public:
    explicit QuestOld(Sys::Blank b) : WorldObject(b), _value(0), _isFinished(false) {}
    explicit QuestOld(Tidewell::IWorld& world) : WorldObject(world) {}

    std::shared_ptr<Resources::QuestOld> _data;
    std::int32_t _value = 0;
    bool _isFinished = false;
};

class QuestsOld final : public Tidewell::WorldObject {
    SYS_OBJECT(QuestsOld)
public:
    explicit QuestsOld(Sys::Blank b) : WorldObject(b) {}
    explicit QuestsOld(Tidewell::IWorld& world) : WorldObject(world) {}

    // The active quests map to full quest objects, while _questsDone keeps only a bool per asset.
    // Progress such as _value therefore exists only for a quest that still has its object.
    Sys::Dictionary<std::shared_ptr<Resources::QuestOld>, std::shared_ptr<QuestOld>> _questsActive;
    Sys::Dictionary<std::shared_ptr<Resources::QuestOld>, bool> _questsDone;
};

class OfferOld : public Tidewell::WorldObject {
    SYS_OBJECT(OfferOld)
public:
    explicit OfferOld(Sys::Blank b) : WorldObject(b), _level(0), _isPurchased(false) {}
    explicit OfferOld(Tidewell::IWorld& world) : WorldObject(world) {}

    // Typed as the base asset, and SpecialOfferOld inherits it as it is, so reaching a
    // SpecialOfferDataOld through this field takes a cast.
    std::shared_ptr<Common22::Resources::GameShopItemDataOld> _data;
    std::int32_t _level = 0;
    bool _isPurchased = false;
    std::vector<Common22::Resources::CurrencyRewardOld> _predefinedRewards;
};

class SpecialOfferOld final : public OfferOld {
    SYS_OBJECT(SpecialOfferOld)
public:
    explicit SpecialOfferOld(Sys::Blank b) : OfferOld(b), _lifeTime(0), _extraLifeTime(0) {}
    explicit SpecialOfferOld(Tidewell::IWorld& world) : OfferOld(world) {}

    Sys::DateTime _startDateTime;
    std::int32_t _lifeTime = 0;
    std::int32_t _extraLifeTime = 0;
};

class OffersOld final : public Tidewell::WorldObject {
    SYS_OBJECT(OffersOld)
public:
    explicit OffersOld(Sys::Blank b) : WorldObject(b) {}
    explicit OffersOld(Tidewell::IWorld& world) : WorldObject(world) {}

    // The value type is the base class, so this dictionary could hold a SpecialOfferOld as well.
    // _specialOffers is narrowed to the derived types in both key and value.
    Sys::Dictionary<std::shared_ptr<Common22::Resources::GameShopItemDataOld>, std::shared_ptr<OfferOld>> _dailyOffers;
    Sys::Dictionary<std::shared_ptr<Common22::Resources::SpecialOfferDataOld>, std::shared_ptr<SpecialOfferOld>>
        _specialOffers;
    Sys::DateTime _lastRefreshTime;
};

class RootOld final : public Tidewell::WorldRootObject {
    SYS_OBJECT(RootOld)
public:
    struct VersionInfo {
        std::int32_t Major;
        std::int32_t Minor;
        std::int32_t Patch;
    };
    static constexpr VersionInfo Version{22, 0, 0};

    explicit RootOld(Sys::Blank b)
        : WorldRootObject(b), _seed(0), _tutorialStage(ETutorialStage::Dungeon1), _energy(0), _energyMax(0),
          _tickTmEnergyLast(0), _tickTmDailyOffersLast(0)
    {
    }
    // An empty root: the old world is only ever read and written again.
    explicit RootOld(Tidewell::IWorld& world) : WorldRootObject(world) {}

    std::string _userId;
    std::string _fingerPrint;
    std::int32_t _seed = 0;
    std::string _nickname;
    ETutorialStage _tutorialStage = ETutorialStage::Dungeon1;
    // Neither constructor creates the objects that the root points to, so each pointer from here
    // on stays null until the reader sets it. Code that walks the root has to test them.
    std::shared_ptr<Resources::DataRootOld> _mdata;
    std::vector<std::shared_ptr<ActOld>> _acts;
    // Kept apart from _acts but of the same class, so it is written under the same type id and
    // RetypeActDungeons treats its dungeons like those of the other acts.
    std::shared_ptr<ActOld> _actTutorial;
    // Uses the same class as the dungeons of the acts, so both are first written under the
    // standalone type id. RetypeActDungeons tells them apart by the object ids that the acts list.
    std::shared_ptr<DungeonOld> _raid;
    std::shared_ptr<TownHallOld> _hall;
    std::shared_ptr<MagicTowerOld> _tower;
    std::shared_ptr<ForgeOld> _forge;
    std::shared_ptr<TempleOld> _temple;
    std::shared_ptr<LaboratoryOld> _laboratory;
    std::shared_ptr<MerchantOld> _merchant;
    std::shared_ptr<Common22::Logic::WalletOld> _wallet;
    std::int32_t _energy = 0;
    std::int32_t _energyMax = 0;
    std::shared_ptr<Resources::HeroOld> _hero;
    std::int64_t _tickTmEnergyLast = 0;
    std::int64_t _tickTmDailyOffersLast = 0;
    std::shared_ptr<QuestsOld> _quests;
    std::shared_ptr<OffersOld> _offers;
};

} // namespace Meta22::Logic
