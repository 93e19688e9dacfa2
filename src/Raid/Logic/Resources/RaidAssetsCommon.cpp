// Registration tables and queries of the raid data assets that hold script variables, rarities
// and prices.

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using namespace Raid::Resources;
using Platform::Logic::Resources::Resource;

SYS_DEFINE_TYPE(Raid::Resources::EffectsHost, "Vorlenmark.Raid.Resources.EffectsHost")
{
    t.Module("Raid.Logic").Base<Resource>();
    t.Field("ReferenceName", &EffectsHost::ReferenceName);
    t.Field("ScriptType", &EffectsHost::ScriptType);
    t.Field("Variables", &EffectsHost::Variables);
}

SYS_DEFINE_TYPE(Raid::Resources::RarityItem, "Vorlenmark.Raid.Resources.RarityItem")
{
    // Registered as abstract: the rarity, state and upgrade cap are described once here for the
    // assets that derive from it.
    t.Module("Raid.Logic").Base<EffectsHost>().Abstract();
    t.Field("Rarity", &RarityItem::Rarity);
    t.Field("State", &RarityItem::State);
    t.Field("MaxUpgrade", &RarityItem::MaxUpgrade);
}

SYS_DEFINE_TYPE(Raid::Resources::CreatureAbility, "Vorlenmark.Raid.Resources.CreatureAbility")
{
    // Registered without the Resource base, unlike EffectsHost, although it offers the same lookup
    // by variable name.
    t.Module("Raid.Logic").Serializable();
    t.Field("Ability", &CreatureAbility::Ability);
    t.Field("Variables", &CreatureAbility::Variables);
}

SYS_DEFINE_TYPE(Raid::Resources::DungeonStallItemPrice, "Vorlenmark.Raid.Resources.DungeonStallItemPrice")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Rarity", &DungeonStallItemPrice::Rarity);
    t.Field("Price", &DungeonStallItemPrice::Price);
}

SYS_DEFINE_TYPE(Raid::Resources::ResurrectOptions, "Vorlenmark.Raid.Resources.ResurrectOptions")
{
    t.Module("Raid.Logic").Base<Resource>();
    t.Field("ResurrectPrice", &ResurrectOptions::ResurrectPrice);
    t.Field("MaxFreeResurrects", &ResurrectOptions::MaxFreeResurrects);
}

namespace Raid::Resources {

// The script variable types are complete only here, so the members that hold them are made and
// destroyed here.
EffectsHost::EffectsHost() = default;
EffectsHost::EffectsHost(Sys::Blank b) : Resource(b) {}
EffectsHost::~EffectsHost() = default;

// A host without a variable table answers null, so a caller has to test the result before reading
// it.
std::shared_ptr<Common::ScriptVar> EffectsHost::Item(std::string_view varName) const
{
    return Variables ? Variables->Item(varName) : nullptr;
}

CreatureAbility::~CreatureAbility() = default;

// Looks in two places: the linked ability first, then this entry's own table. If both hold a
// variable of that name, the ability's wins; the local one is reached only when the ability is
// missing or lacks the name.
std::shared_ptr<Common::ScriptVar> CreatureAbility::Item(std::string_view name) const
{
    // The link may be unset or point to an asset that no longer exists, so it is tested before the
    // call.
    if (Platform::Logic::Resources::IsAlive(Ability))
        if (auto own = Ability->Item(name))
            return own;
    return Variables ? Variables->Item(name) : nullptr;
}

ResurrectOptions::ResurrectOptions() = default;
// The count is set to 0 explicitly, so an object built this way starts with a defined number of
// free resurrects.
ResurrectOptions::ResurrectOptions(Sys::Blank b) : Resource(b), MaxFreeResurrects(0) {}
ResurrectOptions::~ResurrectOptions() = default;

} // namespace Raid::Resources
