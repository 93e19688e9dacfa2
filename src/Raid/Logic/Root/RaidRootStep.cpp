// The raid root's step handlers: the activity step, the clean-up of levels nobody stands on, the
// players' own steps, the raid state, and a player leaving the raid.

#include "Raid/Logic/Root/RaidRoot.h"

#include <limits>
#include <vector>

#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/CachedCast.h"

namespace Raid {

bool Root::OnStep(float delta)
{
    // Activities made during the walk join the queue, so they get their check in this step. Each
    // entry is let go of as it is walked, as from a list of the step's own.
    std::vector<std::shared_ptr<Activity>>& queue = _stepActivities;
    queue.clear();
    for (const auto& location : _locationsActive)
        queue.insert(queue.end(), location->Activities().begin(), location->Activities().end());
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const std::shared_ptr<Activity> activity = std::move(queue[next]);
        if (auto* checkable = activity ? activity->AsCheckable() : nullptr)
            checkable->CheckStatus();
        if (!activity->IsFinished())
            continue;
        const auto location = activity->Location();
        if (location)
            ToggleActivity(location, activity, false);
        if (location && JoinableOf(activity.get())) {
            for (const auto& player : std::vector(location->Players()))
                if (player->Activity() == activity && !player->SetActivity(nullptr, false))
                    Core::Log::Error("Failed to remove activity");
            if (location->HasContent()) {
                const auto level = GetLevelByLocation(*location);
                for (const auto& next : CreateLocationActivity(level, location)) {
                    ToggleActivity(location, next, true);
                    queue.push_back(next);
                    if (!JoinableOf(next.get()))
                        continue;
                    for (const auto& player : std::vector(location->Players())) {
                        if (player->Activity())
                            Core::Log::Error("Player already has activity");
                        else
                            player->SetActivity(next, false);
                    }
                }
            }
        }
        activity->Destroy();
    }
    queue.clear();

    for (std::size_t i = _levels.size(); i-- > 0;) {
        // Most steps keep every level: a level is held by a copy of its owner only to be dropped.
        if (_levels[i]->Visitors() >= 1)
            continue;
        const std::shared_ptr<Level> level = _levels[i];
        for (const auto& room : level->Locations())
            std::erase(_locationsActive, room);
        level->Destroy();
        _levels.erase(_levels.begin() + static_cast<std::ptrdiff_t>(i));
        IsDirty(true);
    }

    // The players joined when the step began, each stepped even if another's step changes that.
    _stepPlayers.clear();
    for (const auto& player : _players)
        if (player && player->IsJoined())
            _stepPlayers.push_back(player);
    for (const auto& player : _stepPlayers)
        player->OnStep(delta);
    _stepPlayers.clear();
    return true;
}

bool Root::OnStepLate(float)
{
    CheckRaidState();
    return true;
}

void Root::CheckRaidState()
{
    std::int32_t teams[2] = {-1, -1};
    std::int32_t joined = 0;
    // Only read, so the list is walked in place.
    for (const auto& player : _players) {
        if (!player || !player->IsJoined())
            continue;
        ++joined;
        const std::uint32_t team = player->Team();
        if (team > 1)
            continue;
        if (teams[team] == -1)
            teams[team] = 0;
        if (!player->IsLeaved())
            ++teams[team];
    }
    if (_state == ERaidState::Starting && joined >= 1) {
        _state = ERaidState::Running;
        IsDirty(true);
    }
    if (_state == ERaidState::Running && (teams[0] == 0 || teams[1] == 0)) {
        _state = ERaidState::Ended;
        IsDirty(true);
    }
}

void Root::LeavePlayer(const std::shared_ptr<Player>& player, const std::string& location)
{
    // Leaving is final; a second leave would shrink the wallet again.
    if (player->IsLeaved())
        return;
    ELeave kind = ELeave::Escaped;
    if (player->Health() < 1) {
        kind = ELeave::Dead;
    } else if (const auto& activity = player->Activity()) {
        if (Sys::CachedCast<const PassageRoomActivity*>(activity.get())) {
            const auto level = player->Level();
            kind = level && level->LeaveCost() == LeaveCostFinal ? ELeave::Full : ELeave::Half;
        }
    } else if (Kind() == Resources::EDungeonKind::DragonHeart) {
        kind = ELeave::ToVillage;
    }
    player->Leave(kind, location);
    player->SetActivity(nullptr, true);
    player->Level(nullptr);
}

} // namespace Raid
