#pragma once
// The two activities of a dungeon event room. Every player who joins gets a private event
// (Raid/Logic/World/Event.h, defined in Raid/Logic/Events), owned here; the player's choices reach
// it through the raid root.
//
// `EventActivity`: an ordinary event. A player's entry is emptied once the event finished and was
// destroyed, and stays so: the room cannot be replayed. Finished once every entry is emptied.
//
// `BattleEventStarter`: an event whose outcome can be a battle in the same room. Only the first
// player's event (the starting player's) may start it; events of later players are held. When the
// starting player's event ends, with or without a battle, every event of the room is destroyed and
// the starter is finished.
//
// The players are keys held strongly, as in every room activity (the root lets go of the links
// when the raid is torn down). The battle callback holds the starter weakly.
// Registered names: "Vorlenmark.Raid.EventActivity", "Vorlenmark.Raid.BattleEventStarter".

#include <memory>
#include <vector>

#include "Raid/Logic/World/Activity.h"

namespace Raid::Resources {
class Event;
struct CreatureInfo;
} // namespace Raid::Resources

namespace Raid {

class Event;
struct EncounterInfo;

// Virtual where the root's command tests stand a scripted room in.
class EventActivity : public Activity, public IJoinableActivity, public ICheckable {
    SYS_OBJECT(EventActivity)

public:
    ICheckable* AsCheckable() noexcept override { return this; }
    IJoinableActivity* AsJoinable() noexcept override { return this; }
    explicit EventActivity(Sys::Blank b) noexcept : Activity(b) {}
    EventActivity(Tidewell::IWorld& world, std::shared_ptr<Resources::Event> data,
                  const std::shared_ptr<Raid::Location>& location, std::shared_ptr<BattleContext> bcontext);

    Resources::ELocation LocationType() const override { return Resources::ELocation::Event; }
    const std::shared_ptr<Resources::Event>& Data() const noexcept { return _data; }
    // Binds the raid's services again (after a load).
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext) { _bcontext = std::move(bcontext); }

    // True; the player's event is made (its script starts) on the first join only.
    bool Join(const std::shared_ptr<Player>& player) override;
    // Only once the player's event is over.
    bool Leave(const std::shared_ptr<Player>& player, bool forced) override;
    // Destroys the finished events, in entry order, and empties their entries.
    void CheckStatus() override;
    bool IsFinished() const override;
    // None for a player without a live event.
    virtual std::shared_ptr<Raid::Event> GetEvent(const Player& player) const;
    bool IsAllowed(const std::shared_ptr<Player>& player) const;

protected:
    void OnDestroy() override;

private:
    Sys::Dictionary<std::shared_ptr<Player>, std::shared_ptr<Raid::Event>> _events;
    std::shared_ptr<Resources::Event> _data;
    std::shared_ptr<BattleContext> _bcontext;
};

class BattleEventStarter final : public Activity, public IJoinableActivity, public ICheckable {
    SYS_OBJECT(BattleEventStarter)

public:
    ICheckable* AsCheckable() noexcept override { return this; }
    IJoinableActivity* AsJoinable() noexcept override { return this; }
    explicit BattleEventStarter(Sys::Blank b) noexcept : Activity(b), _isFinished(false) {}
    BattleEventStarter(Tidewell::IWorld& world, std::shared_ptr<Resources::Event> data,
                       const std::shared_ptr<Raid::Location>& location, std::shared_ptr<BattleContext> bcontext);

    Resources::ELocation LocationType() const override { return Resources::ELocation::None; }
    const std::shared_ptr<Resources::Event>& Data() const noexcept { return _data; }
    std::shared_ptr<Player> EventStarter() const { return _eventStarter.lock(); }
    // Binds the raid's services and the starting player's battle callback again (after a load).
    void Initialize(std::shared_ptr<BattleContext> bcontext);

    // False for a player who joined before.
    bool Join(const std::shared_ptr<Player>& player) override;
    // Only for a player without an event (never joined, or the room was cleared).
    bool Leave(const std::shared_ptr<Player>& player, bool forced) override;
    // Finishes once the starting player's event is over.
    void CheckStatus() override;
    bool IsFinished() const override { return _isFinished; }
    std::shared_ptr<Raid::Event> GetEvent(const Player& player) const;

    // The starting player's event asks for its battle: the raid root puts the encounter into the
    // player's room, then the starter finishes. Nothing once finished.
    void OnStartBattle(const std::shared_ptr<Player>& player, const EncounterInfo& info,
                       std::vector<Resources::CreatureInfo> creatures);
    void Finish();
    // Destroys every event of the room.
    void Clear();

protected:
    void OnDestroy() override;

private:
    void BindStarter();

    bool _isFinished = false;
    std::shared_ptr<Resources::Event> _data;
    Sys::Dictionary<std::shared_ptr<Player>, std::shared_ptr<Raid::Event>> _players;
    std::weak_ptr<Player> _eventStarter;
    std::shared_ptr<BattleContext> _bcontext;
};

} // namespace Raid
