#include "Raid/Logic/Scripts/RaidScripts.h"

#include <exception>

#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Rt/Types/TypeBuilder.h"

namespace Raid {

void ApplyScript::Apply()
{
    try {
        OnApply();
    } catch (...) {
        Core::Log::Error(std::current_exception());
    }
}

} // namespace Raid

RT_DEFINE_TYPE(Raid::BaseScript, "Vorlenmark.Raid.BaseScript") { t.Module("Raid.Logic").Abstract(); }
RT_DEFINE_TYPE(Raid::ApplyScript, "Vorlenmark.Raid.ApplyScript") { t.Module("Raid.Logic").Abstract().Base<Raid::BaseScript>(); }
RT_DEFINE_TYPE(Raid::CardScript, "Vorlenmark.Raid.CardScript") { t.Module("Raid.Logic").Abstract().Base<Raid::ApplyScript>(); }
RT_DEFINE_TYPE(Raid::PotionScript, "Vorlenmark.Raid.PotionScript") { t.Module("Raid.Logic").Abstract().Base<Raid::ApplyScript>(); }
RT_DEFINE_TYPE(Raid::AbilityScript, "Vorlenmark.Raid.AbilityScript") { t.Module("Raid.Logic").Abstract().Base<Raid::ApplyScript>(); }
RT_DEFINE_TYPE(Raid::BuffScript, "Vorlenmark.Raid.BuffScript") { t.Module("Raid.Logic").Abstract().Base<Raid::BaseScript>(); }
RT_DEFINE_TYPE(Raid::RelicScript, "Vorlenmark.Raid.RelicScript") { t.Module("Raid.Logic").Abstract().Base<Raid::BaseScript>(); }
RT_DEFINE_TYPE(Raid::EventScript, "Vorlenmark.Raid.EventScript") { t.Module("Raid.Logic").Abstract(); }
