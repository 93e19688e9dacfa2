#pragma once
// `Raid.Event`: one player's instance of a dungeon event. The player's event room makes it when the
// player joins; it holds the event's progress (the current choice block, a counter of block
// writes, the choice whose card dialog is open) and its own "event." variables, and binds the
// event's script through its wrapper. The script moves the event from block to block; finishing
// writes the end block, and the room then destroys the event.
//
// Stored: the data asset, the block, the counter, the current choice, the owner and the variables.
// Run-time bindings rebuilt by Initialize after a load: the wrapper (only in the writable world),
// the expression context and the battle callback (only on the starting player's event of a
// battle-event room, whose Initialize sets it again). Registered "Vorlenmark.Raid.Event".
//
// Declared at the bottom of the raid world, where the scripts see it; defined in
// Raid/Logic/Events/Event.cpp.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/World/EventsUser.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"

namespace Raid::Resources {
class Event;
class RewardsPack;
class TokenRewards;
struct CreatureInfo;
enum class EBattleKind : std::uint8_t;
} // namespace Raid::Resources

namespace Raid {

class BattleContext;
class EventContext;
class EventWrapper;
class Player;
struct EncounterInfo;

template <>
const Sys::TypeInfo& EventsUser<Player>::SysStaticType();

// What a battle the event starts is to be: the event's player, the encounter and its creatures.
using EventBattleCallback =
    std::function<void(const std::shared_ptr<Player>& player, const EncounterInfo& info,
                       std::vector<Resources::CreatureInfo> creatures)>;

// The operations are virtual so that the script layer's tests can stand a recording event in.
class Event : public EventsUser<Player> {
    SYS_OBJECT(Event)

public:
    using DynamicValue = Platform::Expressions::DynamicValue;

    // The block of every event's start.
    static constexpr std::int32_t StartBlockId = 0;
    // The block while the card dialog of a choice is open.
    static constexpr std::int32_t DialogBlockId = std::numeric_limits<std::int32_t>::max();
    // The block of a finished event.
    static constexpr std::int32_t FinishedBlockId = std::numeric_limits<std::int32_t>::min();

    explicit Event(Sys::Blank b) noexcept;
    // Joins the world with its owner, binds the script and runs its start once in the event's life.
    // Without battle context the event binds no script (there are no services to run one with).
    Event(Tidewell::IWorld& world, std::shared_ptr<Resources::Event> data, const std::shared_ptr<Player>& owner,
          std::shared_ptr<BattleContext> bcontext);
    ~Event() override;

    // Builds the expression context and, in a writable world, the script (its OnInit runs, never
    // its OnStart); also after a load. A data asset naming no event script is an
    // Sys::InvalidCastException "Missed script type (name='...')".
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext);

    virtual std::shared_ptr<Player> Owner() const { return EventsUser::Owner(); }
    virtual std::shared_ptr<Resources::Event> Data() const { return _data; }
    // Events have no upgrade levels.
    virtual std::int32_t Upgrade() const { return 0; }
    virtual std::shared_ptr<EventContext> Context() const { return _context; }
    // None in a read-only world.
    EventWrapper* Script() const noexcept { return _wrapper.get(); }

    std::int32_t ChoicesBlockId() const noexcept { return _choicesBlock; }
    // Every write counts, the same id again too, so the views see each step of the event.
    void ChoicesBlockId(std::int32_t value);
    std::int32_t ChoicesCounter() const noexcept { return _choicesCounter; }
    const std::string& CurrentChoice() const noexcept { return _currentChoice; }
    void CurrentChoice(std::string value);
    bool IsFinished() const noexcept { return _choicesBlock == FinishedBlockId; }

    // Nothing once the event is finished. Otherwise no condition (or an empty one) for the choice
    // allows it, and a condition evaluated in the event's context decides.
    virtual bool IsChoiceAllowed(const std::string& choice) const;
    // To the script; nothing without one. A failure of the script's choice handling is not caught.
    virtual void OnChoice(const std::string& codename);
    // Another player holds the room's battle: the script hears of it.
    void Hold();
    // Sends EventFinishedEvent, then writes the end block.
    virtual void Finish();
    // Finishes the event, then hands the battle to the callback when there is one; without it the
    // event only ends.
    virtual void StartBattle(Resources::EBattleKind battleKind, std::vector<Resources::CreatureInfo> creatures,
                             std::shared_ptr<Resources::TokenRewards> tokens,
                             std::shared_ptr<Resources::RewardsPack> rewardsPack);
    void SetBattleCallback(EventBattleCallback callback) { _callbackBattle = std::move(callback); }
    bool HasBattleCallback() const noexcept { return static_cast<bool>(_callbackBattle); }

    // In the event's context; false without one.
    DynamicValue Eval(const std::string& formula) const;

protected:
    // Drops the script with its subscriptions, so a dialog the event left open answers into nothing.
    void OnDestroy() override;

private:
    std::shared_ptr<Resources::Event> _data;
    std::int32_t _choicesBlock = StartBlockId;
    std::int32_t _choicesCounter = 0;
    std::string _currentChoice;
    // Shared only so that a running choice keeps it: a choice that starts the room's battle
    // destroys its own event, and with it this binding, while the script still runs.
    std::shared_ptr<EventWrapper> _wrapper;
    std::shared_ptr<EventContext> _context;
    EventBattleCallback _callbackBattle;
};

} // namespace Raid
