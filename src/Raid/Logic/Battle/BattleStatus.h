#pragma once
// `BattleStatus`: the replicated status of one battle and, once generated, the players' loot. Every
// change of the status sends one BattleStatusChangedEvent with the status object as target.
// Registered "Vorlenmark.Raid.BattleStatus".

#include <memory>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/World/BattleEnums.h"

namespace Raid {

class LootResults;

class BattleStatus final : public Tidewell::WorldObject {
    SYS_OBJECT(BattleStatus)

public:
    explicit BattleStatus(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit BattleStatus(Tidewell::IWorld& world) : WorldObject(world), _status(EBattleStatus::Starting) {}

    EBattleStatus Value() const noexcept { return _status; }
    // A new value is stored, marked and announced; the current one changes nothing.
    void Value(EBattleStatus value);
    const std::shared_ptr<LootResults>& Results() const noexcept { return _results; }
    void Results(std::shared_ptr<LootResults> results);

protected:
    void OnDestroy() override;

private:
    EBattleStatus _status = EBattleStatus::None;
    std::shared_ptr<LootResults> _results;
};

} // namespace Raid
