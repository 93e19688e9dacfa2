#include "Meta/Client/Local/LiveOpsEvents.h"

#include <exception>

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
    // One backend that fails to stop must not leave the others running: every one is stopped and
    // the bundle emptied, then the first error is passed on.
    std::exception_ptr first;
    const auto attempt = [&first](const auto& stop) {
        try {
            stop();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    };
    if (Features)
        attempt([this] { Features->Destroy(); });
    for (const auto& mode : ActiveModes())
        attempt([&mode] { mode->Dispose(); });
    *this = Events{};
    if (first)
        std::rethrow_exception(first);
}

} // namespace Meta::LiveOps
