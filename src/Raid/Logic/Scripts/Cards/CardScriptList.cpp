#include "Raid/Logic/Scripts/Cards/BuffStarterCards.h"
#include "Raid/Logic/Scripts/Cards/CardBases.h"
#include "Raid/Logic/Scripts/Cards/HeldCards.h"
#include "Raid/Logic/Scripts/Cards/OwnEffectCards.h"
#include "Raid/Logic/Scripts/Cards/StatAndDialogCards.h"
#include "Raid/Logic/Scripts/Cards/StrikeCards.h"

namespace Raid::Scripts::Cards {

// Declared where the script registry collects the families, which reaches no further into this
// folder than this one function.
std::vector<const Sys::TypeInfo*> CardScriptTypes()
{
    std::vector<const Sys::TypeInfo*> types = BaseCardScriptTypes();
    for (const auto& family : {StrikeCardScriptTypes(), BuffStarterCardScriptTypes(), StatAndDialogCardScriptTypes(),
                               OwnEffectCardScriptTypes(), HeldCardScriptTypes()})
        types.insert(types.end(), family.begin(), family.end());
    return types;
}

} // namespace Raid::Scripts::Cards
