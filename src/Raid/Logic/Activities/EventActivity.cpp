/*
 * Runs the private events of the players in an event room and decides when that room is over. Both
 * activities make an event on a player's first join and keep it in a map by player, and
 * CheckStatus looks for events that have ended. One activity then empties entries player by
 * player; the other follows the starting player's event alone, and its end, or a battle it asks
 * for, closes the room for everyone. The battle request arrives through a callback that
 * BindStarter sets on that event.
 */
#include "Raid/Logic/Activities/EventActivity.h"

#include <utility>

#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/Event.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

using EventMap = Sys::Dictionary<std::shared_ptr<Player>, std::shared_ptr<Raid::Event>>;

// Compares addresses because callers pass a reference to the player and not the shared pointer
// used as key. Null stands both for a missing entry and for an emptied one.
std::shared_ptr<Raid::Event> EventOf(const EventMap& events, const Player& player)
{
    for (const auto& [key, evt] : events)
        if (key.get() == &player)
            return evt;
    return nullptr;
}

// Destroys the events of a room that is going away, leaving its entries as they are: a destroyed
// activity records no more changes.
void DestroyEvents(const EventMap& events)
{
    // The copies keep the events alive and the second loop off the map, should a Destroy lead back
    // to it.
    std::vector<std::shared_ptr<Raid::Event>> live;
    for (const auto& [player, evt] : events)
        if (evt)
            live.push_back(evt);
    for (const auto& evt : live)
        evt->Destroy();
}

} // namespace

// ---- EventActivity ----

EventActivity::EventActivity(Tidewell::IWorld& world, std::shared_ptr<Resources::Event> data,
                             const std::shared_ptr<Raid::Location>& location, std::shared_ptr<BattleContext> bcontext)
    : Activity(world, location), _data(std::move(data)), _bcontext(std::move(bcontext))
{
}

// A null player and a repeated join also give true but make no event. An emptied entry still
// counts as joined, which is what stops a second event for the same player.
bool EventActivity::Join(const std::shared_ptr<Player>& player)
{
    if (!player || _events.ContainsKey(player))
        return true;
    auto evt = Tidewell::MakeObject<Raid::Event>(*World(), _data, player, _bcontext);
    _events.Add(player, std::move(evt));
    IsDirty(true);
    return true;
}

// Needs an entry that is present and empty: false for a player who never joined and for one whose
// event is still there. The second argument has no effect.
bool EventActivity::Leave(const std::shared_ptr<Player>& player, bool)
{
    const auto* evt = _events.Find(player);
    return evt != nullptr && *evt == nullptr;
}

void EventActivity::CheckStatus()
{
    // The players are gathered first because the entries are changed further down, and the map
    // should not be altered while it is walked.
    std::vector<std::shared_ptr<Player>> finished;
    for (const auto& [player, evt] : _events)
        if (evt && evt->IsFinished())
            finished.push_back(player);
    if (finished.empty())
        return;
    for (const auto& player : finished) {
        // Held until the entry is emptied: the event's end-of-life must not run inside Destroy.
        const std::shared_ptr<Raid::Event> evt = _events[player];
        evt->Destroy();
        _events.Set(player, nullptr);
    }
    IsDirty(true);
}

// The test for no entries keeps a room that nobody has entered from counting as finished.
bool EventActivity::IsFinished() const
{
    if (_events.Count() == 0)
        return false;
    for (const auto& [player, evt] : _events)
        if (evt)
            return false;
    return true;
}

std::shared_ptr<Raid::Event> EventActivity::GetEvent(const Player& player) const { return EventOf(_events, player); }

bool EventActivity::IsAllowed(const std::shared_ptr<Player>& player) const
{
    const auto* evt = _events.Find(player);
    return evt != nullptr && *evt != nullptr;
}

void EventActivity::OnDestroy()
{
    Activity::OnDestroy();
    DestroyEvents(_events);
}

// ---- BattleEventStarter ----

BattleEventStarter::BattleEventStarter(Tidewell::IWorld& world, std::shared_ptr<Resources::Event> data,
                                       const std::shared_ptr<Raid::Location>& location,
                                       std::shared_ptr<BattleContext> bcontext)
    : Activity(world, location), _data(std::move(data))
{
    Initialize(std::move(bcontext));
}

// During construction no starting player is known, so the binding does nothing. The context is not
// a stored field, so it has to be given again after a load, when the restored starting player's
// event also gets its callback.
void BattleEventStarter::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    _bcontext = std::move(bcontext);
    BindStarter();
}

void BattleEventStarter::BindStarter()
{
    const auto starter = _eventStarter.lock();
    const auto evt = starter ? EventOf(_players, *starter) : nullptr;
    if (!evt)
        return;
    evt->SetBattleCallback([weak = std::weak_ptr<BattleEventStarter>(SharedFromThisAs<BattleEventStarter>())](
                               const std::shared_ptr<Player>& player, const EncounterInfo& info,
                               std::vector<Resources::CreatureInfo> creatures) {
        if (const auto self = weak.lock())
            self->OnStartBattle(player, info, std::move(creatures));
    });
}

bool BattleEventStarter::Join(const std::shared_ptr<Player>& player)
{
    if (!player || _players.ContainsKey(player))
        return false;
    auto evt = Tidewell::MakeObject<Raid::Event>(*World(), _data, player, _bcontext);
    // The entry must be in the map before BindStarter runs, since that looks the event up there.
    // The starting player is held weakly, so if that player object is gone, the next one to join
    // takes over the role.
    _players.Add(player, evt);
    IsDirty(true);
    if (_eventStarter.lock()) {
        evt->Hold();
    } else {
        _eventStarter = player;
        BindStarter();
    }
    return true;
}

bool BattleEventStarter::Leave(const std::shared_ptr<Player>& player, bool) { return !_players.ContainsKey(player); }

// Watches the starting player's event alone; a later player's event that ends changes nothing
// here.
void BattleEventStarter::CheckStatus()
{
    const auto starter = _eventStarter.lock();
    const auto evt = starter ? EventOf(_players, *starter) : nullptr;
    if (evt && evt->IsFinished())
        Finish();
}

std::shared_ptr<Raid::Event> BattleEventStarter::GetEvent(const Player& player) const
{
    return EventOf(_players, player);
}

void BattleEventStarter::OnStartBattle(const std::shared_ptr<Player>& player, const EncounterInfo& info,
                                       std::vector<Resources::CreatureInfo> creatures)
{
    if (_isFinished)
        return;
    // The room finishes even when the environment or the player's location is absent; then no
    // battle is started.
    const auto env = _bcontext ? _bcontext->Env() : nullptr;
    const auto location = player ? player->Location() : nullptr;
    if (env && location)
        env->StartBattle(location, info, std::move(creatures));
    Finish();
}

void BattleEventStarter::Finish()
{
    // The local map in Clear holds the events until they are destroyed, so this also works when
    // the call comes from the starting player's own event.
    Clear();
    _isFinished = true;
    IsDirty(true);
}

void BattleEventStarter::Clear()
{
    // Emptied first, so an event's destruction never meets the room it is leaving.
    const EventMap players = std::exchange(_players, EventMap());
    DestroyEvents(players);
    IsDirty(true);
}

// Empties the map first, as Clear does, but marks no change because the activity itself is going
// away.
void BattleEventStarter::OnDestroy()
{
    Activity::OnDestroy();
    const EventMap players = std::exchange(_players, EventMap());
    DestroyEvents(players);
}

} // namespace Raid

using namespace Raid;

SYS_DEFINE_TYPE(Raid::EventActivity, "Vorlenmark.Raid.EventActivity")
{
    t.Module("Raid.Logic").Base<Activity>().Implements<IJoinableActivity>().Implements<ICheckable>();
    t.Field("_events", &EventActivity::_events).NonPublic().SerializeField();
    t.Field("_data", &EventActivity::_data).NonPublic().SerializeField();
}
// The starting player is stored beside the map so that BindStarter can find the right event again
// after a load.
SYS_DEFINE_TYPE(Raid::BattleEventStarter, "Vorlenmark.Raid.BattleEventStarter")
{
    t.Module("Raid.Logic").Base<Activity>().Implements<IJoinableActivity>().Implements<ICheckable>();
    t.Field("_isFinished", &BattleEventStarter::_isFinished).NonPublic().SerializeField();
    t.Field("_data", &BattleEventStarter::_data).NonPublic().SerializeField();
    t.Field("_players", &BattleEventStarter::_players).NonPublic().SerializeField();
    t.Field("_eventStarter", &BattleEventStarter::_eventStarter).NonPublic().SerializeField();
}
