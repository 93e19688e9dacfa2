/*
 * Answers dungeon questions for any village view by searching the lists that the implementing view
 * builds on request.
 */
#include "Meta/Logic/Village/IVillageEnvironment.h"

#include <algorithm>

#include "Meta/Logic/Root/Acts.h"

namespace Meta {

bool IVillageEnvironment::FindDungeon(const std::shared_ptr<Resources::ActDungeon>& data,
                                      const std::vector<std::shared_ptr<DungeonBase>>& dungeons)
{
    // Empty entries are skipped, and the data matches by pointer, so an equal copy of a resource
    // is not found.
    return std::any_of(dungeons.begin(), dungeons.end(),
                       [&](const std::shared_ptr<DungeonBase>& dungeon) { return dungeon && dungeon->BaseData() == data; });
}

bool IVillageEnvironment::IsDungeonCleared(const std::shared_ptr<Resources::ActDungeon>& data) const
{
    return FindDungeon(data, ClearedDungeons());
}

bool IVillageEnvironment::IsDungeonOpened(const std::shared_ptr<Resources::ActDungeon>& data) const
{
    // The cleared list is built only when no active dungeon matches.
    return FindDungeon(data, ActiveDungeons()) || IsDungeonCleared(data);
}

std::shared_ptr<DungeonBase> IVillageEnvironment::FindDungeon(const std::shared_ptr<Resources::Dungeon>& data) const
{
    // All three lists are built before the first comparison, even when a live-ops dungeon matches.
    // The result shares ownership, so it outlives these temporary lists.
    for (const auto& dungeons : {LiveOpsDungeons(), ActiveDungeons(), ClearedDungeons()})
        for (const auto& dungeon : dungeons)
            if (dungeon && dungeon->BaseData() == data)
                return dungeon;
    return nullptr;
}

} // namespace Meta
