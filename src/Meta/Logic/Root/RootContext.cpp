/*
 * Tries a fixed list of village names on the weakly held root first and the base context second,
 * so a listed name wins over an equal one further up.
 */
#include "Meta/Logic/Root/RootContext.h"

#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::RootContext, "Vorlenmark.Meta.RootContext") { t.Module("Meta.Logic").Base<Common::BaseContext>(); }

namespace Meta {

RootContext::RootContext(const std::shared_ptr<Root>& root, std::shared_ptr<Common::BaseContext> parent)
    : BaseContext(std::move(parent)), _root(root)
{
}

std::shared_ptr<Common::IVariableHost> RootContext::GetVariableHost(std::string_view name)
{
    const auto root = _root.lock();
    if (root) {
        if (name == "townhall")
            return root->TownHall();
        if (name == "forge")
            return root->Forge();
        if (name == "laboratory")
            return root->Laboratory();
        if (name == "magictower")
            return root->MagicTower();
        if (name == "merchant")
            return root->Merchant();
        if (name == "dragonpower")
            return root->DragonPower();
    }
    // Reached for unlisted names and also when the root is gone. A listed name has already
    // returned above, even if the root handed out null for it.
    return BaseContext::GetVariableHost(name);
}

} // namespace Meta
