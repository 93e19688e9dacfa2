#pragma once
// The root of all static game data: the raid's data root and the meta world's. One resource
// manager indexes the whole tree, and two sub-managers present its raid and meta roots over that
// same index, so a lookup by GUID covers all static data whichever manager is asked.
// Registered as "Vorlenmark.StaticDataRoot" (module "Meta.Logic").

#include <memory>

#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Platform/Logic/Resources/Manager/SubResourceManager.h"
#include "Platform/Logic/Resources/Resource.h"

namespace Raid::Resources {
class DataRoot;
}
namespace Meta::Resources {
class DataRoot;
}

class StaticDataRoot final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(StaticDataRoot)

public:
    StaticDataRoot() = default;
    explicit StaticDataRoot(Sys::Blank b) : Resource(b) {}

    std::shared_ptr<::Raid::Resources::DataRoot> Raid;
    std::shared_ptr<::Meta::Resources::DataRoot> Meta;
};

namespace Meta::Resources {

// The three managers of loaded static data.
struct StaticDataManagers {
    std::shared_ptr<Platform::Logic::Resources::ResourceManagerOf<StaticDataRoot>> All;
    std::shared_ptr<Platform::Logic::Resources::SubResourceManager<Raid::Resources::DataRoot>> Raid;
    std::shared_ptr<Platform::Logic::Resources::SubResourceManager<DataRoot>> Meta;

    // Indexes the root (the walk's errors pass through) and presents its two sub-roots.
    // Sys::ArgumentNullException for a null root, Sys::InvalidOperationException naming the field
    // when the root lacks its "Raid" or "Meta" sub-root: nothing runs on half the data.
    static StaticDataManagers Create(std::shared_ptr<StaticDataRoot> root);
};

} // namespace Meta::Resources
