/*
 * Each starter holds its battle until CheckStatus finds the condition met, then hands it to Start,
 * which empties the pointer and starts the battle. That empty pointer is the whole finished state:
 * IsFinished reads it, and later CheckStatus calls return at once. The auto starter first adds
 * enemies to the battle, while the arena starter just looks at who stands on its sides.
 */
#include "Raid/Logic/Battle/BattleStarters.h"

#include <vector>

#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/IContentGenerator.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

// Starts the battle after the starter let go of it, so the starter reports finished.
void Start(Tidewell::WorldObject& starter, std::shared_ptr<Battle>& held)
{
    // The local keeps the battle alive through StartBattle, and the starter's pointer is already
    // empty by then, so a CheckStatus reached from inside that call can't start it twice.
    const auto battle = std::move(held);
    held = nullptr;
    starter.IsDirty(true);
    battle->StartBattle();
}

} // namespace

BattleAutoStarter::BattleAutoStarter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                                     std::shared_ptr<Raid::Battle> battle, EncounterInfo info,
                                     Sys::Array<Resources::CreatureInfo> creatures, std::shared_ptr<BattleContext> bcontext)
    : Activity(world, location), _info(std::move(info)), _creatures(std::move(creatures)), _battle(std::move(battle)),
      _bcontext(std::move(bcontext))
{
}

BattleArenaStarter::BattleArenaStarter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                                       std::shared_ptr<Raid::Battle> battle, std::shared_ptr<BattleContext> bcontext)
    : Activity(world, location), _battle(std::move(battle)), _bcontext(std::move(bcontext))
{
}

void BattleAutoStarter::CheckStatus()
{
    if (!_battle)
        return;
    const auto env = _bcontext ? _bcontext->Env() : nullptr;
    // GetGenerator and JoinEnemies work on a local copy, so the serialized _info stays as it was.
    EncounterInfo info = _info;
    const std::vector<Resources::CreatureInfo> creatures(_creatures.begin(), _creatures.end());
    if (const auto generator = env ? env->GetGenerator(info, creatures) : nullptr)
        _battle->JoinEnemies(info, *generator);
    else
        _battle->JoinFighters(1, {});
    Start(*this, _battle);
}

void BattleArenaStarter::CheckStatus()
{
    if (!_battle)
        return;
    int sides = 0;
    for (const auto& side : _battle->Sides()) {
        if (!side)
            continue;
        const auto members = side->CalcMembers([](const Fighter& fighter) { return !fighter.IsDormant(); });
        // A side counts once however many players it holds: two players on one side give 1 and the
        // wait goes on, one on each of two sides gives 2 and the battle starts.
        if ((static_cast<std::uint8_t>(members) & static_cast<std::uint8_t>(Side::ESideMember::Players)) != 0)
            ++sides;
    }
    if (sides > 1)
        Start(*this, _battle);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::BattleAutoStarter, "Vorlenmark.Raid.BattleAutoStarter")
{
    using Raid::BattleAutoStarter;
    t.Module("Raid.Logic").Base<Raid::Activity>().Implements<Raid::ICheckable>();
    t.Field("_info", &BattleAutoStarter::_info).NonPublic().SerializeField();
    t.Field("_creatures", &BattleAutoStarter::_creatures).NonPublic().SerializeField();
    // _bcontext is not registered, so a loaded starter needs Initialize before its next
    // CheckStatus; without a context there is no generator, and JoinFighters(1, {}) runs instead.
    t.Field("_battle", &BattleAutoStarter::_battle).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::BattleArenaStarter, "Vorlenmark.Raid.BattleArenaStarter")
{
    using Raid::BattleArenaStarter;
    t.Module("Raid.Logic").Base<Raid::Activity>().Implements<Raid::ICheckable>();
    t.Field("_battle", &BattleArenaStarter::_battle).NonPublic().SerializeField();
}
