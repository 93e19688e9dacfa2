#pragma once
// The activities that start a room's battle and then leave the room: `BattleAutoStarter` brings in
// an encounter's creatures and starts at once; `BattleArenaStarter` waits until more than one side
// holds a player that is neither dead nor gone. The raid root puts each before its battle in the
// room's activity list, so the battle's own check in the same step sees it started.
// Registered "Vorlenmark.Raid.BattleAutoStarter" and "Vorlenmark.Raid.BattleArenaStarter".

#include <memory>

#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/World/Activity.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {

class BattleAutoStarter final : public Activity, public ICheckable {
    SYS_OBJECT(BattleAutoStarter)

public:
    ICheckable* AsCheckable() noexcept override { return this; }
    explicit BattleAutoStarter(Sys::Blank b) noexcept : Activity(b) {}
    BattleAutoStarter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                      std::shared_ptr<Raid::Battle> battle, EncounterInfo info,
                      Sys::Array<Resources::CreatureInfo> creatures, std::shared_ptr<BattleContext> bcontext);

    Resources::ELocation LocationType() const override { return Resources::ELocation::None; }
    // Once the battle was started.
    bool IsFinished() const override { return _battle == nullptr; }
    const std::shared_ptr<Raid::Battle>& Battle() const noexcept { return _battle; }
    const EncounterInfo& Info() const noexcept { return _info; }
    const Sys::Array<Resources::CreatureInfo>& Creatures() const noexcept { return _creatures; }
    // Binds the raid's services again (after a load).
    void Initialize(std::shared_ptr<BattleContext> bcontext) { _bcontext = std::move(bcontext); }
    // The environment's generator for the encounter makes the enemies; then the battle starts.
    void CheckStatus() override;

private:
    EncounterInfo _info;
    Sys::Array<Resources::CreatureInfo> _creatures;
    std::shared_ptr<Raid::Battle> _battle;
    std::shared_ptr<BattleContext> _bcontext;
};

class BattleArenaStarter final : public Activity, public ICheckable {
    SYS_OBJECT(BattleArenaStarter)

public:
    ICheckable* AsCheckable() noexcept override { return this; }
    explicit BattleArenaStarter(Sys::Blank b) noexcept : Activity(b) {}
    BattleArenaStarter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                       std::shared_ptr<Raid::Battle> battle, std::shared_ptr<BattleContext> bcontext);

    Resources::ELocation LocationType() const override { return Resources::ELocation::None; }
    // Once the battle was started.
    bool IsFinished() const override { return _battle == nullptr; }
    const std::shared_ptr<Raid::Battle>& Battle() const noexcept { return _battle; }
    // Binds the raid's services again (after a load).
    void Initialize(std::shared_ptr<BattleContext> bcontext) { _bcontext = std::move(bcontext); }
    // Starts once more than one side holds a player fighter that is present and alive.
    void CheckStatus() override;

private:
    std::shared_ptr<Raid::Battle> _battle;
    std::shared_ptr<BattleContext> _bcontext;
};

} // namespace Raid
