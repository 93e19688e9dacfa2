#include "Meta/Client/Local/LiveOpsEvents.h"

#include "Shared/Base/Runtime/Log/Log.h"

namespace Meta::LiveOps {

std::vector<std::shared_ptr<ILiveOpsModeBackend>> Events::ActiveModes() const
{
    const std::shared_ptr<ILiveOpsModeBackend> all[] = {DailyDungeon, DragonHeart, PvpArena, Critterclash, ShardHunt};
    std::vector<std::shared_ptr<ILiveOpsModeBackend>> modes;
    for (const auto& mode : all)
        if (mode)
            modes.push_back(mode);
    return modes;
}

void Events::Dispose()
{
    Core::Log::Message(".");
    if (Features)
        Features->Destroy();
    for (const auto& mode : ActiveModes())
        mode->Dispose();
    *this = Events{};
}

} // namespace Meta::LiveOps
