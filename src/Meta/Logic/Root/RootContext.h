#pragma once
// `RootContext`: the meta root's expression context, the parent of every quest formula. Formulas
// reach the village's buildings and dragon power by name ("townhall", "forge", "laboratory",
// "magictower", "merchant", "dragonpower"); everything else goes to the parent (the global context
// with the profile's generator). It refers to the root weakly: the root owns it.
// Registered "Vorlenmark.Meta.RootContext".

#include <memory>

#include "Common/Logic/Scripts/Contexts.h"

namespace Meta {

class Root;

class RootContext final : public Common::BaseContext {
    SYS_OBJECT(RootContext)

public:
    RootContext(const std::shared_ptr<Root>& root, std::shared_ptr<Common::BaseContext> parent);

    std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override;
    std::shared_ptr<Common::ScriptVar> GetScriptVariable(std::string_view) override { return nullptr; }

private:
    std::weak_ptr<Root> _root;
};

} // namespace Meta
