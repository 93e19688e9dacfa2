/*
 * Compares a dungeon kind by equality with four live-ops kinds; a kind not listed answers false.
 */
#include "Raid/Logic/Scripts/GameEnumsExtension.h"

namespace Raid {

bool GameEnumsExtension::IsLiveOpsItem(Resources::EDungeonKind source) noexcept
{
    using K = Resources::EDungeonKind;
    return source == K::DailyDungeon || source == K::DragonHeart || source == K::PvpArena || source == K::ShardHunt;
}

} // namespace Raid
