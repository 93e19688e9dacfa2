/*
 * A status change is stored and marked dirty before its event goes out, so a handler reading the
 * object already sees the new value and finds the old one in From. The loot results are destroyed
 * together with the status.
 */
#include "Raid/Logic/Battle/BattleStatus.h"

#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Loot/LootResults.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

void BattleStatus::Value(EBattleStatus value)
{
    if (value == _status)
        return;
    const EBattleStatus from = _status;
    _status = value;
    IsDirty(true);
    // Without a world to send to, no event is built, but the new status stays stored.
    if (auto* world = Tidewell::WorldToSend<BattleStatusChangedEvent>(World())) {
        auto evt = Sys::MakeShared<BattleStatusChangedEvent>(SharedFromThis());
        evt->From = from;
        evt->To = value;
        world->SendEvent(std::move(evt));
    }
}

void BattleStatus::Results(std::shared_ptr<LootResults> results)
{
    _results = std::move(results);
    IsDirty(true);
}

void BattleStatus::OnDestroy()
{
    if (_results)
        _results->Destroy();
    WorldObject::OnDestroy();
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::BattleStatus, "Vorlenmark.Raid.BattleStatus")
{
    using Raid::BattleStatus;
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_status", &BattleStatus::_status).NonPublic().SerializeField();
    t.Field("_results", &BattleStatus::_results).NonPublic().SerializeField();
}
