/*
 * Registers the root of the static data and builds the three resource managers over it. `Create`
 * checks the root and both sub-roots before it builds anything, so a failed check leaves no partly
 * filled result.
 */
#include "Meta/Logic/Resources/StaticDataRoot.h"

#include "Meta/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(StaticDataRoot, "Vorlenmark.StaticDataRoot")
{
    t.Module("Meta.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("Raid", &StaticDataRoot::Raid);
    t.Field("Meta", &StaticDataRoot::Meta);
}

namespace Meta::Resources {

StaticDataManagers StaticDataManagers::Create(std::shared_ptr<StaticDataRoot> root)
{
    if (!root)
        throw Sys::ArgumentNullException("root");
    // Builds the exception without throwing it; it reads `root->Name()`, so the null check has to
    // come first.
    const auto missing = [&](std::string_view field) {
        return Sys::InvalidOperationException(
            Sys::Format("Static data root has no {0} data (name='{1}')", field, root->Name()));
    };
    // Raid is tested before Meta, so a root lacking both is reported as missing "Raid".
    if (!Platform::Logic::Resources::IsAlive(root->Raid))
        throw missing("Raid");
    if (!Platform::Logic::Resources::IsAlive(root->Meta))
        throw missing("Meta");
    StaticDataManagers managers;
    // Has to be made first: both sub-managers below take it as their index.
    managers.All = std::make_shared<Platform::Logic::Resources::ResourceManagerOf<StaticDataRoot>>(root);
    managers.Raid = std::make_shared<Platform::Logic::Resources::SubResourceManager<::Raid::Resources::DataRoot>>(
        managers.All, root->Raid);
    managers.Meta = std::make_shared<Platform::Logic::Resources::SubResourceManager<DataRoot>>(managers.All, root->Meta);
    return managers;
}

} // namespace Meta::Resources
