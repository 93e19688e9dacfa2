// Registration tables of the data asset classes and markers of the resource layer.

#include "Platform/Logic/Resources/DataAsset.h"

#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/Logic/Resources/BaseDataRoot.h"
#include "Platform/Logic/Resources/MyStructResource.h"
#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

// Describes the resource layer's asset classes, attributes and mask enum to the type system, each
// under a fixed full name, and defines the asset's text form. Each table states the module and,
// where needed, the base class and the fields to expose. Code that looks types up at run time sees
// these entries and not the C++ declarations, so both must be changed together.
SYS_DEFINE_TYPE(Platform::Logic::Resources::DataAsset, "Platform.Logic.Resources.DataAsset")
{
    t.Module("Platform.Logic");
}

SYS_DEFINE_TYPE(Platform::Logic::Resources::AssetReference, "Platform.Logic.Resources.AssetReference")
{
    t.Module("Platform.Logic").Serializable();
    // The key is private in C++, so it is marked non-public and opted into serialization
    // explicitly. The string is the registered name: renaming the C++ member alone leaves it
    // unchanged.
    t.Field("_assetKey", &AssetReference::_assetKey).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Platform::Logic::Resources::MyStructResource, "Platform.Logic.Resources.MyStructResource")
{
    t.Module("Platform.Logic").Base<DataAsset>();
}

SYS_DEFINE_TYPE(Platform::Logic::Resources::BaseDataRoot, "Platform.Logic.Resources.BaseDataRoot")
{
    // Names the direct base only; the step from Resource to DataAsset belongs to Resource's own
    // table.
    t.Module("Platform.Logic").Base<Resource>();
}

SYS_DEFINE_TYPE(Platform::Logic::Resources::ResourceAssetAttribute, "Platform.Logic.Resources.ResourceAssetAttribute")
{
    t.Module("Platform.Logic").Base<Sys::Attribute>();
    t.Field("Mask", &ResourceAssetAttribute::Mask);
}

SYS_DEFINE_TYPE(Platform::Logic::Resources::FilterAttribute, "Platform.Logic.Resources.FilterAttribute")
{
    t.Module("Platform.Logic").Base<Sys::Attribute>();
}

namespace Platform::Logic::Resources {

SYS_DEFINE_TYPE_OF(ResourceAssetMask, "Platform.Logic.Resources.ResourceAssetMask")
{
    using M = ResourceAssetMask;
    // Flags marks the values as combinable bits, matching the lookups that select references
    // sharing a bit with the requested mask.
    t.Module("Platform.Logic").Flags();
    // The strings are independent of the enumerators, so a new enumerator has no registered name
    // until it is added here.
    t.Member("None", M::None).Member("OnDemand", M::OnDemand).Member("MetaEquipment", M::MetaEquipment);
    t.Member("MetaAct", M::MetaAct).Member("MetaDungeon", M::MetaDungeon).Member("MetaQuest", M::MetaQuest);
    t.Member("MetaBuilding", M::MetaBuilding).Member("MetaDailyDungeon", M::MetaDailyDungeon);
    t.Member("RaidApply", M::RaidApply).Member("RaidHero", M::RaidHero).Member("RaidDb", M::RaidDb);
    t.Member("Reserved0", M::Reserved0).Member("Reserved1", M::Reserved1).Member("Reserved2", M::Reserved2);
    t.Member("Reserved3", M::Reserved3).Member("RaidBuilding", M::RaidBuilding).Member("GameShopDb", M::GameShopDb);
    t.Member("CommonDb", M::CommonDb).Member("CommonCharacters", M::CommonCharacters).Member("MetaDb", M::MetaDb);
    t.Member("StartDb", M::StartDb).Member("MetaPvpArena", M::MetaPvpArena).Member("MetaStart", M::MetaStart);
    t.Member("MetaAll", M::MetaAll).Member("RaidAll", M::RaidAll).Member("SharedStart", M::SharedStart);
    t.Member("SharedAll", M::SharedAll).Member("All", M::All);
}

// GetType() gives the run-time class, so a derived asset shows its own full name. An asset without
// a name prints a leading space before the parenthesis, and a destroyed one prints as before.
std::string DataAsset::ToString() const { return _name + " (" + GetType().FullName() + ")"; }

} // namespace Platform::Logic::Resources
