/*
 * Describes the world of major 22 to the type system: the name, module, base and stored fields of
 * each old type, with almost no behaviour of its own. Asset types come first, then the currency
 * records, then the world objects from the variable host up to the root. The descriptions are what
 * lets old data be read into these classes and written out again. Names here are therefore data:
 * the upgrade steps that follow find their targets by type name and field name, so a changed
 * string breaks them even though the code still builds.
 */
#include "MetaOld.Converter/OldWorld.h"

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using Platform::Logic::Resources::Resource;

// ---- old data assets ----

#define META22_ASSET(T, NAME, BASE)                                                                             \
    SYS_DEFINE_TYPE(T, NAME) { t.Module("MetaOld.Converter").Base<BASE>(); }
// Each row gives a type its registered name and its base, and no fields. The research kinds get
// their one described field, Item, from the ResearchItem base. RelicOld and EquipmentOld share the
// same base over the raid relic, so only the class itself tells them apart.
META22_ASSET(Meta22::Resources::ActOld, "Vorlenmark.Meta22.Resources.ActOld", Resource)
META22_ASSET(Meta22::Resources::DataRootOld, "Vorlenmark.Meta22.Resources.DataRootOld", Resource)
META22_ASSET(Meta22::Resources::DungeonOld, "Vorlenmark.Meta22.Resources.DungeonOld", Resource)
META22_ASSET(Meta22::Resources::HeroOld, "Vorlenmark.Meta22.Resources.HeroOld", Resource)
META22_ASSET(Meta22::Resources::QuestOld, "Vorlenmark.Meta22.Resources.QuestOld", Resource)
META22_ASSET(Meta22::Resources::ResearchItemBase, "Vorlenmark.Meta22.Resources.ResearchItemBase", Resource)
META22_ASSET(Meta22::Resources::CardOld, "Vorlenmark.Meta22.Resources.CardOld",
             Meta22::Resources::ResearchItem<Raid::Resources::Card>)
META22_ASSET(Meta22::Resources::PotionOld, "Vorlenmark.Meta22.Resources.PotionOld",
             Meta22::Resources::ResearchItem<Raid::Resources::Potion>)
META22_ASSET(Meta22::Resources::RelicOld, "Vorlenmark.Meta22.Resources.RelicOld",
             Meta22::Resources::ResearchItem<Raid::Resources::Relic>)
META22_ASSET(Meta22::Resources::EquipmentOld, "Vorlenmark.Meta22.Resources.EquipmentOld",
             Meta22::Resources::ResearchItem<Raid::Resources::Relic>)
META22_ASSET(Meta22::Resources::BuildingOld, "Vorlenmark.Meta22.Resources.BuildingOld",
             Meta22::Resources::ResearchItem<Raid::Resources::Building>)
META22_ASSET(Common22::Resources::GameShopItemDataOld, "Vorlenmark.Common22.Resources.GameShopItemDataOld", Resource)
META22_ASSET(Common22::Resources::SpecialOfferDataOld, "Vorlenmark.Common22.Resources.SpecialOfferDataOld",
             Common22::Resources::GameShopItemDataOld)
#undef META22_ASSET

namespace Meta22::Resources {

// Describes one instantiation of the generic base. The "`1" in the name is the count of type
// arguments, and the argument itself is passed to Generic. The type is abstract: the concrete
// kinds are the assets registered above.
#define META22_RESEARCH_ITEM(T)                                                                                 \
    template <>                                                                                                 \
    void ResearchItem<T>::SysDescribe(Sys::TypeBuilder<ResearchItem>& t)                                       \
    {                                                                                                           \
        t.Generic<T>("Vorlenmark.Meta22.Resources.ResearchItem`1").Module("MetaOld.Converter");                 \
        t.Base<ResearchItemBase>().Abstract();                                                                  \
        t.Field("Item", &ResearchItem::Item);                                                                   \
    }                                                                                                           \
    template <>                                                                                                 \
    const Sys::TypeInfo& ResearchItem<T>::SysStaticType()                                                       \
    {                                                                                                           \
        return Sys::TemplateRegistration<ResearchItem>();                                                       \
    }
// One row for each raid type used as an argument. Relic appears once although two asset kinds
// build on it, because a second row would define the same specialisation twice.
META22_RESEARCH_ITEM(Raid::Resources::Card)
META22_RESEARCH_ITEM(Raid::Resources::Potion)
META22_RESEARCH_ITEM(Raid::Resources::Relic)
META22_RESEARCH_ITEM(Raid::Resources::Building)
#undef META22_RESEARCH_ITEM

} // namespace Meta22::Resources

namespace Common22::Resources {

// Enums are registered inside their own namespace with the _OF form, while the classes of this
// world use the other form at global scope with their full names.
SYS_DEFINE_TYPE_OF(ECurrency, "Vorlenmark.Common22.Resources.ECurrency")
{
    using E = ECurrency;
    t.Module("MetaOld.Converter");
    // Every name is paired with its enum value, so the order of these rows does not set the
    // numbers. The token currencies come in two runs of five, plain and then Context, each in the
    // order card, potion, relic, building, equipment.
    t.Member("None", E::None).Member("Silver", E::Silver).Member("Energy", E::Energy).Member("Gold", E::Gold);
    t.Member("Real", E::Real).Member("TokenCard", E::TokenCard).Member("TokenPotion", E::TokenPotion);
    t.Member("TokenRelic", E::TokenRelic).Member("TokenBuilding", E::TokenBuilding);
    t.Member("TokenEquipment", E::TokenEquipment).Member("TokenCardContext", E::TokenCardContext);
    t.Member("TokenPotionContext", E::TokenPotionContext).Member("TokenRelicContext", E::TokenRelicContext);
    t.Member("TokenBuildingContext", E::TokenBuildingContext);
    t.Member("TokenEquipmentContext", E::TokenEquipmentContext);
}

} // namespace Common22::Resources

// A plain record: Serializable and without a world-object base. The currency reward, the dungeon
// info and the statistics are described the same way.
SYS_DEFINE_TYPE(Common22::Resources::CurrencyEntryOld, "Vorlenmark.Common22.Resources.CurrencyEntryOld")
{
    using Common22::Resources::CurrencyEntryOld;
    t.Module("MetaOld.Converter").Serializable();
    // Public fields need only their name. The private fields of the world objects below add
    // NonPublic and SerializeField, which mark them as stored although they are not public.
    t.Field("Type", &CurrencyEntryOld::Type);
    t.Field("Bind", &CurrencyEntryOld::Bind);
}

SYS_DEFINE_TYPE(Common22::Resources::CurrencyRewardOld, "Vorlenmark.Common22.Resources.CurrencyRewardOld")
{
    using Common22::Resources::CurrencyRewardOld;
    t.Module("MetaOld.Converter").Serializable();
    t.Field("Item", &CurrencyRewardOld::Item);
    t.Field("Amount", &CurrencyRewardOld::Amount);
}

// ---- the old world ----

SYS_DEFINE_TYPE(Common22::Logic::WorldVariableHostOld, "Vorlenmark.Common22.Logic.WorldVariableHostOld")
{
    t.Module("MetaOld.Converter").Base<Tidewell::WorldObject>();
    // The trailing underscore, here and in the wallet, belongs to the stored name; the other
    // private fields carry a leading one. Bringing them into line would change the names that old
    // data uses.
    t.Field("vars_", &Common22::Logic::WorldVariableHostOld::vars_).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Common22::Logic::WalletOld, "Vorlenmark.Common22.Logic.WalletOld")
{
    t.Module("MetaOld.Converter").Base<Tidewell::WorldObject>();
    t.Field("items_", &Common22::Logic::WalletOld::items_).NonPublic().SerializeField();
}

namespace Meta22::Logic {

// As with the currencies, a stage's number comes from the enum and not from its place in these
// rows.
SYS_DEFINE_TYPE_OF(ETutorialStage, "Vorlenmark.Meta22.Logic.ETutorialStage")
{
    using S = ETutorialStage;
    t.Module("MetaOld.Converter");
    t.Member("Dungeon1", S::Dungeon1).Member("TownHall", S::TownHall).Member("RaidStart", S::RaidStart);
    t.Member("Dungeon2", S::Dungeon2).Member("Quests", S::Quests).Member("MagicTower", S::MagicTower);
    t.Member("FiveDeaths", S::FiveDeaths).Member("AfterTwoWins", S::AfterTwoWins).Member("Finished", S::Finished);
}

// Defaulted out of line, so these members are generated here, where the types of the fields must
// be complete, and not wherever the class is used. With copy operations declared, the language
// adds no implicit moves.
StatisticsOld::StatisticsOld() = default;
StatisticsOld::StatisticsOld(const StatisticsOld&) = default;
StatisticsOld& StatisticsOld::operator=(const StatisticsOld&) = default;
StatisticsOld::~StatisticsOld() = default;

// The first argument is the raid type and the second the old meta asset over it; the "`2" in the
// name counts both. Unlocked and locked items are two separate stored fields, and the upgrade
// index and the building data come from BuildingOld.
#define META22_RESEARCH_BUILDING(DR, DM)                                                                        \
    template <>                                                                                                 \
    void ResearchBuildingOld<DR, DM>::SysDescribe(Sys::TypeBuilder<ResearchBuildingOld>& t)                    \
    {                                                                                                           \
        t.Generic<DR, DM>("Vorlenmark.Meta22.Logic.ResearchBuildingOld`2").Module("MetaOld.Converter");         \
        t.Base<BuildingOld>().Abstract();                                                                       \
        t.Field("_unlocked", &ResearchBuildingOld::_unlocked).NonPublic().SerializeField();                     \
        t.Field("_locked", &ResearchBuildingOld::_locked).NonPublic().SerializeField();                         \
    }                                                                                                           \
    template <>                                                                                                 \
    const Sys::TypeInfo& ResearchBuildingOld<DR, DM>::SysStaticType()                                           \
    {                                                                                                           \
        return Sys::TemplateRegistration<ResearchBuildingOld>();                                                \
    }
// Relic stands in two rows, yet these are different types, because the second argument differs.
// This is unlike ResearchItem, where relics and equipment share one instantiation.
META22_RESEARCH_BUILDING(Raid::Resources::Card, Resources::CardOld)
META22_RESEARCH_BUILDING(Raid::Resources::Potion, Resources::PotionOld)
META22_RESEARCH_BUILDING(Raid::Resources::Relic, Resources::RelicOld)
META22_RESEARCH_BUILDING(Raid::Resources::Relic, Resources::EquipmentOld)
#undef META22_RESEARCH_BUILDING

} // namespace Meta22::Logic

using namespace Meta22::Logic;

// Only Meta22::Logic is opened above, so DungeonOld in this body is the world object and not the
// asset of the same name. ActOld, QuestOld and BuildingOld exist in both namespaces too; opening
// Meta22::Resources here as well would make these short names ambiguous.
SYS_DEFINE_TYPE(Meta22::Logic::DungeonOld, "Vorlenmark.Meta22.Logic.DungeonOld")
{
    t.Module("MetaOld.Converter").Base<Tidewell::WorldObject>();
    t.Field("_owner", &DungeonOld::_owner).NonPublic().SerializeField();
    t.Field("_data", &DungeonOld::_data).NonPublic().SerializeField();
    t.Field("_retries", &DungeonOld::_retries).NonPublic().SerializeField();
    // Clearing is a flag on the dungeon itself: the act below has a single field for its dungeons,
    // not one for the active and one for the cleared.
    t.Field("_isCleared", &DungeonOld::_isCleared).NonPublic().SerializeField();
    t.Field("_step", &DungeonOld::_step).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta22::Logic::ActOld, "Vorlenmark.Meta22.Logic.ActOld")
{
    t.Module("MetaOld.Converter").Base<Tidewell::WorldObject>();
    t.Field("_data", &ActOld::_data).NonPublic().SerializeField();
    t.Field("_dungeons", &ActOld::_dungeons).NonPublic().SerializeField();
}

// The common base of the six buildings. Through the variable host each of them also stores vars_,
// so a field added here or in the host shows up in all six.
SYS_DEFINE_TYPE(Meta22::Logic::BuildingOld, "Vorlenmark.Meta22.Logic.BuildingOld")
{
    t.Module("MetaOld.Converter").Base<Common22::Logic::WorldVariableHostOld>().Abstract();
    t.Field("_upgrade", &BuildingOld::_upgrade).NonPublic().SerializeField();
    t.Field("_data", &BuildingOld::_data).NonPublic().SerializeField();
}

// Adds no field of its own. Following the bases gives what a tower stores: vars_ from the host,
// _upgrade and _data from the building, _unlocked and _locked from the research building. The
// laboratory and the merchant store the same five.
SYS_DEFINE_TYPE(Meta22::Logic::MagicTowerOld, "Vorlenmark.Meta22.Logic.MagicTowerOld")
{
    t.Module("MetaOld.Converter").Base<ResearchBuildingOld<Raid::Resources::Card, Meta22::Resources::CardOld>>();
}
SYS_DEFINE_TYPE(Meta22::Logic::LaboratoryOld, "Vorlenmark.Meta22.Logic.LaboratoryOld")
{
    t.Module("MetaOld.Converter").Base<ResearchBuildingOld<Raid::Resources::Potion, Meta22::Resources::PotionOld>>();
}
SYS_DEFINE_TYPE(Meta22::Logic::MerchantOld, "Vorlenmark.Meta22.Logic.MerchantOld")
{
    t.Module("MetaOld.Converter").Base<ResearchBuildingOld<Raid::Resources::Relic, Meta22::Resources::RelicOld>>();
}
SYS_DEFINE_TYPE(Meta22::Logic::ForgeOld, "Vorlenmark.Meta22.Logic.ForgeOld")
{
    // Both the forge and the merchant sit on the raid relic; EquipmentOld in place of RelicOld is
    // what makes the bases distinct. The asset types need their full names here because their
    // namespace is not opened.
    t.Module("MetaOld.Converter").Base<ResearchBuildingOld<Raid::Resources::Relic, Meta22::Resources::EquipmentOld>>();
    // The one field that a research building adds to the inherited five.
    t.Field("_equipment", &ForgeOld::_equipment).NonPublic().SerializeField();
}
// No row of the override table names the temple, so it reads and writes under the id of its own
// name; it is given the name major 22 saved it under, which the upgrade chain later removes.
SYS_DEFINE_TYPE(Meta22::Logic::TempleOld, "Vorlenmark.Meta.Temple")
{
    // Derives from the plain building, so it stores no unlocked or locked items.
    t.Module("MetaOld.Converter").Base<BuildingOld>();
}

SYS_DEFINE_TYPE(Meta22::Logic::DungeonInfoOld, "Vorlenmark.Meta22.Logic.DungeonInfoOld")
{
    t.Module("MetaOld.Converter").Serializable();
    t.Field("Wins", &DungeonInfoOld::Wins);
    t.Field("Deaths", &DungeonInfoOld::Deaths);
}

// All nine fields are public and registered under their own names. The record has no base, so
// these nine are everything it describes.
SYS_DEFINE_TYPE(Meta22::Logic::StatisticsOld, "Vorlenmark.Meta22.Logic.StatisticsOld")
{
    using S = StatisticsOld;
    t.Module("MetaOld.Converter").Serializable();
    t.Field("LevelMaxReached", &S::LevelMaxReached);
    t.Field("EnemiesNormalKilled", &S::EnemiesNormalKilled);
    t.Field("EnemiesEliteKilled", &S::EnemiesEliteKilled);
    t.Field("EnemiesBossKilled", &S::EnemiesBossKilled);
    t.Field("RoomsExplored", &S::RoomsExplored);
    t.Field("TimeSpentInSeconds", &S::TimeSpentInSeconds);
    t.Field("SilverSpent", &S::SilverSpent);
    t.Field("Kills", &S::Kills);
    t.Field("Dungeons", &S::Dungeons);
}

SYS_DEFINE_TYPE(Meta22::Logic::TownHallOld, "Vorlenmark.Meta22.Logic.TownHallOld")
{
    // Like the temple, the town hall is not a research building: it stores the three inherited
    // building fields and its total.
    t.Module("MetaOld.Converter").Base<BuildingOld>();
    t.Field("_total", &TownHallOld::_total).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta22::Logic::QuestOld, "Vorlenmark.Meta22.Logic.QuestOld")
{
    t.Module("MetaOld.Converter").Base<Tidewell::WorldObject>();
    t.Field("_data", &QuestOld::_data).NonPublic().SerializeField();
    t.Field("_value", &QuestOld::_value).NonPublic().SerializeField();
    // The finished mark is stored beside the value, so reading a quest back does not depend on
    // comparing the value with the quest's data.
    t.Field("_isFinished", &QuestOld::_isFinished).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta22::Logic::QuestsOld, "Vorlenmark.Meta22.Logic.QuestsOld")
{
    t.Module("MetaOld.Converter").Base<Tidewell::WorldObject>();
    // Active and done quests are kept in two fields, so the split is part of the stored form,
    // unlike the dungeons of an act.
    t.Field("_questsActive", &QuestsOld::_questsActive).NonPublic().SerializeField();
    t.Field("_questsDone", &QuestsOld::_questsDone).NonPublic().SerializeField();
}

// Also the base of the special offer, so a field changed here changes both kinds. It is not
// abstract and can be stored as it is.
SYS_DEFINE_TYPE(Meta22::Logic::OfferOld, "Vorlenmark.Meta22.Logic.OfferOld")
{
    t.Module("MetaOld.Converter").Base<Tidewell::WorldObject>();
    t.Field("_data", &OfferOld::_data).NonPublic().SerializeField();
    t.Field("_level", &OfferOld::_level).NonPublic().SerializeField();
    t.Field("_isPurchased", &OfferOld::_isPurchased).NonPublic().SerializeField();
    t.Field("_predefinedRewards", &OfferOld::_predefinedRewards).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta22::Logic::SpecialOfferOld, "Vorlenmark.Meta22.Logic.SpecialOfferOld")
{
    // The three time fields come on top of the four inherited from OfferOld, which makes seven
    // stored fields in all.
    t.Module("MetaOld.Converter").Base<OfferOld>();
    t.Field("_startDateTime", &SpecialOfferOld::_startDateTime).NonPublic().SerializeField();
    t.Field("_lifeTime", &SpecialOfferOld::_lifeTime).NonPublic().SerializeField();
    t.Field("_extraLifeTime", &SpecialOfferOld::_extraLifeTime).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta22::Logic::OffersOld, "Vorlenmark.Meta22.Logic.OffersOld")
{
    t.Module("MetaOld.Converter").Base<Tidewell::WorldObject>();
    t.Field("_dailyOffers", &OffersOld::_dailyOffers).NonPublic().SerializeField();
    t.Field("_specialOffers", &OffersOld::_specialOffers).NonPublic().SerializeField();
    // Stored apart from the root's _tickTmDailyOffersLast; the two are separate fields and both
    // have to be carried over.
    t.Field("_lastRefreshTime", &OffersOld::_lastRefreshTime).NonPublic().SerializeField();
}

// The top of the old world, and the only type here based on WorldRootObject. The other old objects
// are reached through its fields, so a field left out of this list would take everything below it
// out of the stored form.
SYS_DEFINE_TYPE(Meta22::Logic::RootOld, "Vorlenmark.Meta22.Logic.RootOld")
{
    using R = RootOld;
    t.Module("MetaOld.Converter").Base<Tidewell::WorldRootObject>();
    t.Field("_userId", &R::_userId).NonPublic().SerializeField();
    t.Field("_fingerPrint", &R::_fingerPrint).NonPublic().SerializeField();
    t.Field("_seed", &R::_seed).NonPublic().SerializeField();
    t.Field("_nickname", &R::_nickname).NonPublic().SerializeField();
    t.Field("_tutorialStage", &R::_tutorialStage).NonPublic().SerializeField();
    t.Field("_mdata", &R::_mdata).NonPublic().SerializeField();
    t.Field("_acts", &R::_acts).NonPublic().SerializeField();
    // The tutorial act has its own field beside the ordinary acts, so code that walks _acts alone
    // does not meet it.
    t.Field("_actTutorial", &R::_actTutorial).NonPublic().SerializeField();
    t.Field("_raid", &R::_raid).NonPublic().SerializeField();
    // The six buildings are six named fields, not a list, so each one is found by its field name.
    t.Field("_hall", &R::_hall).NonPublic().SerializeField();
    t.Field("_tower", &R::_tower).NonPublic().SerializeField();
    t.Field("_forge", &R::_forge).NonPublic().SerializeField();
    t.Field("_temple", &R::_temple).NonPublic().SerializeField();
    t.Field("_laboratory", &R::_laboratory).NonPublic().SerializeField();
    t.Field("_merchant", &R::_merchant).NonPublic().SerializeField();
    t.Field("_wallet", &R::_wallet).NonPublic().SerializeField();
    // Energy and its maximum are fields of the root, beside the wallet, although the old currency
    // enum has an Energy member as well.
    t.Field("_energy", &R::_energy).NonPublic().SerializeField();
    t.Field("_energyMax", &R::_energyMax).NonPublic().SerializeField();
    t.Field("_hero", &R::_hero).NonPublic().SerializeField();
    t.Field("_tickTmEnergyLast", &R::_tickTmEnergyLast).NonPublic().SerializeField();
    t.Field("_tickTmDailyOffersLast", &R::_tickTmDailyOffersLast).NonPublic().SerializeField();
    t.Field("_quests", &R::_quests).NonPublic().SerializeField();
    t.Field("_offers", &R::_offers).NonPublic().SerializeField();
}
