// The raid root's step handlers: the activity step, the clean-up of levels nobody stands on, the
// players' own steps, the raid state, and a player leaving the raid.

#include "Raid/Logic/Root/RaidRoot.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/CachedCast.h"

namespace Raid {

void Root::TakeStepRest()
{
    _stepInPlace = false;
    const auto& room = _locationsActive[_stepRoom]->Activities();
    _stepCurrent = room[_stepEntry];
    const auto after = room.begin() + static_cast<std::ptrdiff_t>(_stepEntry) + 1;
    _stepActivities.insert(_stepActivities.end(), after, room.end());
    for (std::size_t next = _stepRoom + 1; next < _locationsActive.size(); ++next)
        _stepActivities.insert(_stepActivities.end(), _locationsActive[next]->Activities().begin(),
                               _locationsActive[next]->Activities().end());
}

bool Root::OnStep(float delta)
{
    // Every activity of the active rooms as the step begins is checked, and those made during the
    // walk join it, so they get their check in this step. The rooms' lists are walked in place while
    // nothing changes them; ToggleActivity, through which they change, first takes what is left into
    // the queue, which then holds each entry until it is walked and lets go of it after, as a copy
    // made when the step began would.
    std::vector<std::shared_ptr<Activity>>& queue = _stepActivities;
    queue.clear();
    _stepRoom = 0;
    _stepEntry = 0;
    _stepInPlace = true;
    // A check that throws leaves no walk behind for a later change of the lists.
    struct WalkEnd {
        Root& root;
        ~WalkEnd()
        {
            root._stepInPlace = false;
            root._stepCurrent.reset();
        }
    } walkEnd{*this};
    std::size_t next = 0;
    for (;;) {
        Activity* walked = nullptr;
        if (_stepInPlace) {
            while (_stepRoom < _locationsActive.size() &&
                   _stepEntry == _locationsActive[_stepRoom]->Activities().size()) {
                ++_stepRoom;
                _stepEntry = 0;
            }
            if (_stepRoom == _locationsActive.size()) {
                _stepInPlace = false;
                break;
            }
            walked = _locationsActive[_stepRoom]->Activities()[_stepEntry].get();
        } else {
            if (next == queue.size())
                break;
            _stepCurrent = std::move(queue[next++]);
            walked = _stepCurrent.get();
        }
        if (auto* checkable = walked ? walked->AsCheckable() : nullptr)
            checkable->CheckStatus();
        if (walked->IsFinished()) {
            const std::shared_ptr<Activity> activity =
                _stepInPlace ? _locationsActive[_stepRoom]->Activities()[_stepEntry] : _stepCurrent;
            const auto location = activity->Location();
            if (location)
                ToggleActivity(location, activity, false);
            if (location && JoinableOf(activity.get())) {
                for (const auto& player : std::vector(location->Players()))
                    if (player->Activity() == activity && !player->SetActivity(nullptr, false))
                        Core::Log::Error("Failed to remove activity");
                if (location->HasContent()) {
                    const auto level = GetLevelByLocation(*location);
                    for (const auto& made : CreateLocationActivity(level, location)) {
                        ToggleActivity(location, made, true);
                        queue.push_back(made);
                        if (!JoinableOf(made.get()))
                            continue;
                        for (const auto& player : std::vector(location->Players())) {
                            if (player->Activity())
                                Core::Log::Error("Player already has activity");
                            else
                                player->SetActivity(made, false);
                        }
                    }
                }
            }
            activity->Destroy();
        }
        if (_stepInPlace)
            ++_stepEntry;
        else
            _stepCurrent.reset();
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

    // The joined players, walked in their slots: a step joins no one and fills no slot (players are
    // made outside the steps and joined by a command, and no one leaves the joined), so each slot
    // holds its player through its step and the players stepped are those joined when it began.
    for (const auto& player : _players)
        if (player && player->IsJoined())
            player->OnStep(delta);
    return true;
}

bool Root::OnStepLate(float)
{
    CheckRaidState();
    return true;
}

void Root::CheckRaidState()
{
    // Each team's players that joined and have not left, -1 for a team none of whose players
    // joined. Asked at every step, which mostly changes nothing: the counts stay in registers and
    // a change of the state is made out of line.
    std::int32_t first = -1;
    std::int32_t second = -1;
    bool joined = false;
    // Only read, so the list is walked in place.
    for (const auto& player : _players) {
        if (!player || !player->IsJoined())
            continue;
        joined = true;
        const std::uint32_t team = player->Team();
        if (team > 1)
            continue;
        const std::int32_t staying = player->IsLeaved() ? 0 : 1;
        if (team == 0)
            first = std::max(first, 0) + staying;
        else
            second = std::max(second, 0) + staying;
    }
    const bool starts = _state == ERaidState::Starting && joined;
    const bool ends = (starts || _state == ERaidState::Running) && (first == 0 || second == 0);
    if (starts || ends)
        ChangeRaidState(starts, ends);
}

void Root::ChangeRaidState(bool starts, bool ends)
{
    if (starts) {
        _state = ERaidState::Running;
        IsDirty(true);
    }
    if (ends) {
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
