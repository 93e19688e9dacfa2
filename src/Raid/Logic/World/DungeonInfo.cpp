/*
 * Registers the raid set-up record's ten data members by name and supplies its two starting
 * states, one with usable defaults and one blank, plus the message of the upgrade error.
 */
#include "Raid/Logic/World/DungeonInfo.h"

#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using namespace Raid;

SYS_DEFINE_TYPE(Raid::DungeonInfo, "Vorlenmark.Raid.DungeonInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Name", &DungeonInfo::Name);
    t.Field("MaxDepth", &DungeonInfo::MaxDepth);
    t.Field("Kind", &DungeonInfo::Kind);
    t.Field("Silver", &DungeonInfo::Silver);
    t.Field("EnergyType", &DungeonInfo::EnergyType);
    t.Field("EncounterCounterType", &DungeonInfo::EncounterCounterType);
    t.Field("ConversionEvent", &DungeonInfo::ConversionEvent);
    t.Field("Resurrect", &DungeonInfo::Resurrect);
    t.Field("Drop", &DungeonInfo::Drop);
    t.Field("IsAutoRaid", &DungeonInfo::IsAutoRaid);
}

namespace Raid {

DungeonInfo::DungeonInfo() = default;
// Overrides the in-class initialisers, so a blank record has depth 0 and no kind or currency,
// where the default constructor gives depth 1, Regular and Energy. The strings stay empty and both
// option pointers null.
DungeonInfo::DungeonInfo(Sys::Blank b)
    : Object(b), MaxDepth(0), Kind(Resources::EDungeonKind::None), EnergyType(Common::Resources::ECurrency::None),
      EncounterCounterType(Resources::EEncounterCounterType::Player), IsAutoRaid(false)
{
}
DungeonInfo::~DungeonInfo() = default;

// Versions 3 and 5 give "Upgrade raid failed (source=3 target=5)"; the fields keep both numbers,
// so a handler need not parse the text.
RaidUpgradeException::RaidUpgradeException(std::int32_t source, std::int32_t target)
    : Exception(Sys::Format("Upgrade raid failed (source={0} target={1})", source, target)), MajorSource(source),
      MajorTarget(target)
{
}

} // namespace Raid
