// The raid root: construction and binding, player creation, level generation, room activities from
// room content and the battle-environment services. The step handlers and the raid state are in
// RaidRootStep.cpp, the command handlers in RaidCommands.cpp.

#include "Raid/Logic/Root/RaidRoot.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "Platform/Logic/Resources/IResourceManager.h"
#include "Raid/Logic/Activities/ActivityObjects.h"
#include "Raid/Logic/Activities/EventActivity.h"
#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleStarters.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Raid/Logic/World/Event.h"
#include "Raid/Logic/World/MetaProxy.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/Log/LogIdle.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/AddressMix.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using Resources::ELocation;
using Platform::MathUtils::RandomExtensions;

// ---- PredefinedContentGenerator ----

PredefinedContentGenerator::PredefinedContentGenerator(EncounterInfo info, std::vector<Resources::CreatureInfo> creatures)
    : _info(std::move(info)), _creatures(std::move(creatures))
{
}

std::int32_t PredefinedContentGenerator::DepthMax() const { throw Sys::NotImplementedException(); }

std::shared_ptr<Level> PredefinedContentGenerator::GenerateLevel(Sys::IRandom&, Tidewell::IWorld&,
                                                                 const std::shared_ptr<Resources::LevelGenerationOptions>&,
                                                                 std::int32_t)
{
    throw Sys::NotImplementedException();
}

std::shared_ptr<Resources::LevelGenerationOptions> PredefinedContentGenerator::GetLevel(std::int32_t) const
{
    throw Sys::NotImplementedException();
}

// Gives back the creatures this generator was made with. The random source, the generation options
// and the number are not read, so each call yields the same list. The battle kind is the first one
// of the info passed in, not of the stored `_info`, and `Normal` when that info names none.
Resources::EncounterCreaturesInfo PredefinedContentGenerator::GenerateEnemies(
    Sys::IRandom&, const std::shared_ptr<Resources::EncounterGenerationOptions>&, const EncounterInfo& info, std::int32_t)
{
    Resources::EncounterCreaturesInfo result;
    result.Kind = info.Kinds.empty() ? Resources::EBattleKind::Normal : info.Kinds[0];
    // Copied, not moved: the generator keeps its own list for the next call.
    result.Creatures = Sys::Array<Resources::CreatureInfo>(_creatures.size());
    std::copy(_creatures.begin(), _creatures.end(), result.Creatures.begin());
    return result;
}

// ---- Construction and binding ----

Root::Root(Sys::Blank b) noexcept : WorldRootObject(b) {}

Root::Root(Tidewell::IWorld& world) : WorldRootObject(world) { RegisterCommands(); }

Root::~Root()
{
    // A player and the activity it stands in name each other; with the raid gone, nothing else
    // would ever let go of them.
    for (const auto& player : _players)
        if (player)
            player->ReleaseLinks();
}

// Sets up a new raid. The serialized fields are filled in first and marked as changed, then
// `ConstructNoGenerate` makes the parts that are not serialized. The seed has to be stored before
// that call, since both random generators are made from it.
void Root::Construct(std::int32_t seed, std::uint64_t fingerPrint, std::string raidId,
                     std::shared_ptr<RaidResourceManager> rmanager, std::shared_ptr<IMetaProxyFactory> metaProxies,
                     std::shared_ptr<Raid::DungeonInfo> dungeon, std::shared_ptr<IContentGenerator> contentGenerator)
{
    _dungeon = std::move(dungeon);
    _seed = seed;
    _fingerPrintX = fingerPrint;
    // A raid without an id gets a fresh GUID, written as 32 hex digits without dashes.
    _raidId = raidId.empty() ? Sys::Guid::NewGuid().ToString("N") : std::move(raidId);
    IsDirty(true);
    ConstructNoGenerate(std::move(rmanager), std::move(metaProxies), std::move(contentGenerator));
    // Whatever took the place of one of the root's handlers since they were registered gives way
    // to the root's own. A table that nothing changed since (the usual case: the constructor
    // registered them) holds them already, and registering would only replace each with its like,
    // some sixty handlers made again at every new raid.
    if (World()->CommandsVersion() != _commandsVersion)
        RegisterCommands();
}

// Makes the working parts around a root whose `_seed` is already set: resources, generators,
// parser host and battle context. None of these is among the serialized fields, so nothing is
// marked as changed here. The root must already be owned by a shared pointer, because it hands out
// a reference to itself below; that rules out a call from the constructor.
void Root::ConstructNoGenerate(std::shared_ptr<RaidResourceManager> rmanager,
                               std::shared_ptr<IMetaProxyFactory> metaProxies,
                               std::shared_ptr<IContentGenerator> contentGenerator)
{
    _rmanager = std::move(rmanager);
    // Both generators start from the seed. The second is a copy of the first's fresh state, which
    // is what seeding it again would make, without walking the seed table a second time.
    auto random = std::make_shared<Sys::Random>(_seed);
    // Levels draw from a generator of their own, so the number of draws made from `_random` by
    // events or by the host does not shift what the level generator gets.
    _randomLevel = std::make_shared<Sys::Random>(*random);
    _random = std::move(random);
    _metaProxies = std::move(metaProxies);
    // The host shares `_random` with the root: a draw by either moves the same sequence on, so the
    // order of draws matters for repeating a raid from its seed.
    _host = std::make_shared<ParsersHost>(_rmanager, _random);
    _contentGenerator = std::move(contentGenerator);
    // The context refers back to the root weakly. The root owns the context, and a strong
    // reference would form a ring that keeps both alive.
    _bcontext = std::make_shared<BattleContext>(_host, std::weak_ptr<IBattleEnvironment>(SharedFromThisAs<Root>()));
    Subscribe(&Root::OnStep, 0);
    Subscribe(&Root::OnStepLate, 1);
}

namespace {

// What Initialize binds, by kind; an object is of the first kind in this order that it is an
// instance of.
enum class EInitializeKind : std::uint8_t {
    None, Relic, Potion, Event, Player, Battle, EventStarter, AutoStarter, ArenaStarter, Fighter, Buff, Card,
    Ability, Level, PlayerData, OneTime, Stall, EventActivity, Inventory,
};

template <class T>
bool IsA(Tidewell::WorldObject& obj)
{
    return Sys::CachedCast<T*>(&obj) != nullptr;
}

// Tries the types in a fixed order and takes the first that fits. A type derived from another one
// listed here must be tested before its base, or its objects would be bound as the base. `None`
// means the object needs no binding, and `Initialize` leaves it alone.
EInitializeKind FindInitializeKind(Tidewell::WorldObject& obj)
{
    using K = EInitializeKind;
    if (IsA<Relic>(obj)) return K::Relic;
    if (IsA<Potion>(obj)) return K::Potion;
    if (IsA<Event>(obj)) return K::Event;
    if (IsA<Player>(obj)) return K::Player;
    if (IsA<Raid::Battle>(obj)) return K::Battle;
    if (IsA<BattleEventStarter>(obj)) return K::EventStarter;
    if (IsA<BattleAutoStarter>(obj)) return K::AutoStarter;
    if (IsA<BattleArenaStarter>(obj)) return K::ArenaStarter;
    if (IsA<Fighter>(obj)) return K::Fighter;
    if (IsA<BattleBuff>(obj)) return K::Buff;
    if (IsA<BattleCard>(obj)) return K::Card;
    if (IsA<BattleAbility>(obj)) return K::Ability;
    if (IsA<Level>(obj)) return K::Level;
    if (IsA<PlayerData>(obj)) return K::PlayerData;
    if (IsA<OneTimeActivity>(obj)) return K::OneTime;
    if (IsA<DungeonStallActivity>(obj)) return K::Stall;
    if (IsA<EventActivity>(obj)) return K::EventActivity;
    if (IsA<DungeonStallInventory>(obj)) return K::Inventory;
    return K::None;
}

// The kind depends on the exact type alone (the casts above are answered per C++ dynamic type), and
// a replica initializes every object it receives, so each type's chain of casts is run once per
// thread. The table is keyed by the type's record, which the object's vtable holds, rather than
// by its registered type, which would take a virtual call and a hashed look-up at each object;
// it is plain data, so a thread reaches it without a first-use check. A type that finds the table
// full is worked out each time.
struct InitializeKinds {
    // Tied to the shift by 56 in `InitializeKindOf`: the top 8 bits of a 64-bit mix give a start
    // place from 0 to 255, which fits 256 places exactly. Changing one means changing the other.
    static constexpr std::size_t Places = 256;
    const std::type_info* types[Places];
    EInitializeKind kinds[Places];
};

// Looks the object's type up in an open-addressed table, filling it in as new types turn up. The
// table belongs to the thread, so no lock is needed and each thread works out the kinds for
// itself.
EInitializeKind InitializeKindOf(Tidewell::WorldObject& obj)
{
    thread_local constinit InitializeKinds table{};
    const std::type_info* type = &typeid(obj);
    std::size_t place = static_cast<std::size_t>(Sys::MixAddress(type) >> 56);
    for (std::size_t probes = 0; probes < InitializeKinds::Places; ++probes) {
        // Records are compared by address. Should one type have two records, they would take two
        // places with the same kind, which costs a place but changes no answer.
        if (table.types[place] == type)
            return table.kinds[place];
        // Entries are never removed, so an empty place proves the type is not in the table and the
        // search can stop here. The type found is stored in this very place, where the next search
        // for it will pass.
        if (table.types[place] == nullptr) {
            const EInitializeKind kind = FindInitializeKind(obj);
            table.types[place] = type;
            table.kinds[place] = kind;
            return kind;
        }
        // Goes on to the next place and wraps at the end: a search that starts at 254 tries 254,
        // 255, 0, 1 and so on, and the probe count ends it after each place was tried once.
        place = (place + 1) % InitializeKinds::Places;
    }
    return FindInitializeKind(obj);
}

} // namespace

// Binds an object of the world to the root's services. The static casts hold because the kind was
// found by casting an object of the same exact type. A new kind of object needs an entry in the
// enum, a test in `FindInitializeKind` and a case here. `ConstructNoGenerate` has to run first, as
// it makes the `_bcontext` handed out below.
void Root::Initialize(Tidewell::WorldObject& obj)
{
    using K = EInitializeKind;
    switch (InitializeKindOf(obj)) {
    case K::None: return;
    case K::Relic: static_cast<Relic&>(obj).Initialize(_bcontext); return;
    case K::Potion: static_cast<Potion&>(obj).Initialize(_bcontext); return;
    case K::Event: static_cast<Event&>(obj).Initialize(_bcontext); return;
    case K::Player: static_cast<Player&>(obj).Initialize(_bcontext, _metaProxies); return;
    case K::Battle: static_cast<Raid::Battle&>(obj).Initialize(_bcontext); return;
    case K::EventStarter: static_cast<BattleEventStarter&>(obj).Initialize(_bcontext); return;
    case K::AutoStarter: static_cast<BattleAutoStarter&>(obj).Initialize(_bcontext); return;
    case K::ArenaStarter: static_cast<BattleArenaStarter&>(obj).Initialize(_bcontext); return;
    case K::Fighter: static_cast<Fighter&>(obj).Initialize(_bcontext); return;
    case K::Buff: static_cast<BattleBuff&>(obj).Initialize(_bcontext); return;
    case K::Card: static_cast<BattleCard&>(obj).Initialize(_bcontext); return;
    case K::Ability: static_cast<BattleAbility&>(obj).Initialize(_bcontext); return;
    case K::Level: static_cast<Level&>(obj).Initialize(); return;
    case K::PlayerData: static_cast<PlayerData&>(obj).Initialize(); return;
    case K::OneTime: static_cast<OneTimeActivity&>(obj).Initialize(_bcontext); return;
    case K::Stall: static_cast<DungeonStallActivity&>(obj).Initialize(_bcontext); return;
    case K::EventActivity: static_cast<EventActivity&>(obj).Initialize(_bcontext); return;
    case K::Inventory: static_cast<DungeonStallInventory&>(obj).Initialize(_bcontext); return;
    }
}

const Sys::TypeInfo* Root::EventsParentType() const { return &Sys::TypeOf<RaidEvent>(); }

// Refuses a save of another major version, older or newer. Zero or a negative number skips the
// check: if the current major is 3, then 2 and 4 throw, while 3 and 0 pass.
void Root::CheckSavedVersion(std::int32_t majorSource)
{
    if (majorSource > 0 && majorSource != Version.Major)
        throw RaidUpgradeException(majorSource, Version.Major);
}

// Makes a player and puts it in the slot of its id, so that `_players[id]` is the player with that
// id. Other look-ups rely on this match between slot and id.
std::shared_ptr<Player> Root::CreatePlayer(std::uint32_t team, EPlayerFlags flags, const PlayerCreationData& cdata,
                                           std::int32_t silver, std::int32_t gold, std::int32_t energy,
                                           std::int32_t encounterCounter)
{
    // The id is chosen before the player is made but the slot is filled only at the end, so a
    // second player must not be created in between: it would be given the same id.
    const std::uint32_t id = GetFreePlayerId();
    auto player =
        Tidewell::MakeObject<Player>(*World(), id, team, flags, silver, gold, energy, _bcontext, cdata, _metaProxies);
    player->EncounterCounter(encounterCounter);
    const auto& hero = player->HData();
    // The deck, loot and other statistics are put in words only for a sink that reads them.
    if (!Core::LogIsIdle(Core::ELogLevel::Message))
        Core::Log::Message(Sys::Format("Creating player (nickname='{0}' team={1} model='{2}' resources={3}/{4}/{5} "
                                       "flags={6} deck={7} loot={8} other={9})",
                                       player->Nickname(), player->Team(), hero ? hero->Name() : std::string(), silver,
                                       gold, energy, Sys::EnumToString(player->Flags()), player->PData()->DeckStats(),
                                       player->PData()->LootStats(), player->PData()->OtherStats()));
    // Grows the list only when the id lies past its end. With two filled slots the free id is 2
    // and the list grows to 3; an id taken from an empty slot in the middle needs no growth.
    if (_players.size() <= id)
        _players.Resize(static_cast<std::size_t>(id) + 1);
    _players[id] = player;
    IsDirty(true);
    return player;
}

// ---- Data ----

std::shared_ptr<Resources::DataRoot> Root::Data() const { return _rmanager ? _rmanager->Root() : nullptr; }

// Leaves out the empty slots, so a position in the result is not a player id: slots A, empty, C
// give A, C, where C stands at 1 but has id 2.
std::vector<std::shared_ptr<Player>> Root::PlayersAll() const
{
    std::vector<std::shared_ptr<Player>> players;
    players.reserve(_players.size());
    for (const auto& player : _players)
        if (player)
            players.push_back(player);
    return players;
}

// The player with the lowest id in use, or null when there is none.
std::shared_ptr<Player> Root::PlayerDefault() const
{
    for (const auto& player : _players)
        if (player)
            return player;
    return nullptr;
}

std::vector<std::shared_ptr<Player>> Root::PlayersJoined() const
{
    // `PlayersAll` has dropped the empty slots, so the test below can call each player without a
    // null check.
    auto players = PlayersAll();
    std::erase_if(players, [](const auto& player) { return !player->IsJoined(); });
    return players;
}

std::vector<std::shared_ptr<Player>> Root::PlayersNotJoined() const
{
    auto players = PlayersAll();
    std::erase_if(players, [](const auto& player) { return player->IsJoined(); });
    return players;
}

// Gathers the activities of the active rooms, in the order in which the rooms became active. The
// result is a copy, so a caller may add or remove activities while walking it.
std::vector<std::shared_ptr<Activity>> Root::Activities() const
{
    // The total is counted first so that the list is allocated once.
    std::size_t count = 0;
    for (const auto& location : _locationsActive)
        count += location->Activities().size();
    std::vector<std::shared_ptr<Activity>> activities;
    activities.reserve(count);
    for (const auto& location : _locationsActive)
        activities.insert(activities.end(), location->Activities().begin(), location->Activities().end());
    return activities;
}

std::vector<std::shared_ptr<Raid::Battle>> Root::Battles() const
{
    std::vector<std::shared_ptr<Raid::Battle>> battles;
    for (const auto& activity : Activities())
        if (auto battle = Sys::CachedPointerCast<Raid::Battle>(activity))
            battles.push_back(std::move(battle));
    return battles;
}

// The first battle in the order of `Activities`, or null. With several battles running, use the
// look-ups by player or fighter to get a particular one.
std::shared_ptr<Raid::Battle> Root::Battle() const
{
    const auto battles = Battles();
    return battles.empty() ? nullptr : battles.front();
}

Resources::EDungeonKind Root::Kind() const noexcept { return _dungeon ? _dungeon->Kind : Resources::EDungeonKind::None; }

// ---- Queries and room activities ----

std::shared_ptr<Level> Root::GenerateLevel(std::int32_t depth, std::int32_t encounterCounter)
{
    // Without a content generator there are no levels to make, and the caller gets null, as it
    // does when the generator itself yields no level. The new level is returned but not added to
    // `_levels` here.
    if (!_contentGenerator)
        return nullptr;
    const auto options = _contentGenerator->GetLevel(depth);
    const auto level = _contentGenerator->GenerateLevel(*_randomLevel, *World(), options, encounterCounter);
    if (!level)
        return nullptr;
    level->Data(options);
    level->Depth(depth);
    // Each depth gets its own seed from the raid's: seed 100 at depth 3 gives 103. The sum wraps,
    // so a seed near the upper limit does not overflow.
    level->Seed(Sys::WrappingAdd(depth, _seed));
    // Leaving a level costs what entering the next one costs, so the options one step deeper are
    // read as well. When there are none, this is the last level and `LeaveCostFinal` applies.
    const auto next = _contentGenerator->GetLevel(depth + 1);
    level->LeaveCost(next ? next->EnterCost : LeaveCostFinal);
    return level;
}

// The lowest empty slot, or the size of the list when all are filled: A, empty, C gives 1, and A,
// B gives 2. The id may therefore be one past the end, and `CreatePlayer` grows the list for it.
// An id can be used again once its slot is empty.
std::uint32_t Root::GetFreePlayerId() const noexcept
{
    for (std::size_t i = 0; i < _players.size(); ++i)
        if (!_players[i])
            return static_cast<std::uint32_t>(i);
    return static_cast<std::uint32_t>(_players.size());
}

std::shared_ptr<Player> Root::FindPlayer(std::uint32_t playerId, bool) const
{
    // An id past the end and an empty slot both give null.
    return playerId < _players.size() ? _players[playerId] : nullptr;
}

std::shared_ptr<Player> Root::FindPlayer(const std::string& playerUid) const
{
    for (const auto& player : PlayersAll())
        if (player->PlayerUId() == playerUid)
            return player;
    return nullptr;
}

// Finds the level a room belongs to. A player standing in the room usually answers it at once; an
// empty room, or one whose players have no level, needs the search through the rooms of each
// level. Null when no level has the room.
std::shared_ptr<Level> Root::GetLevelByLocation(const Location& location) const
{
    for (const auto& player : location.Players())
        if (auto level = player->Level())
            return level;
    for (const auto& level : _levels) {
        const auto& rooms = level->Locations();
        // Rooms are matched by address: the caller must pass the room object itself, not an equal
        // copy.
        if (std::any_of(rooms.begin(), rooms.end(), [&location](const auto& room) { return room.get() == &location; }))
            return level;
    }
    return nullptr;
}

// Adds an activity to a room or takes it out, and then brings the list of active rooms up to date.
// Changes to a room's activities should go through here, since `Activities` and the search for a
// fighter's battle look only at rooms in that list.
void Root::ToggleActivity(const std::shared_ptr<Location>& location, const std::shared_ptr<Activity>& activity,
                          bool active)
{
    if (_stepInPlace)
        TakeStepRest();
    if (active)
        location->AddActivity(activity);
    else
        location->RemoveActivity(activity);
    CheckLocation(location);
}

// Takes the raid's activities apart. It walks the rooms of all levels rather than the active list,
// so a room missing from that list is cleared as well.
void Root::DropActivities()
{
    // Players let go of their links first, before the activities those links name are destroyed.
    for (const auto& player : _players)
        if (player)
            player->ReleaseLinks();
    for (const auto& level : _levels) {
        if (!level)
            continue;
        for (const auto& location : level->Locations()) {
            if (!location)
                continue;
            // Copy: a destroyed activity leaves its room's list.
            const std::vector<std::shared_ptr<Activity>> activities = location->Activities();
            // The check is made at each turn because destroying one activity may have destroyed a
            // later one of the copy, which must not be destroyed again.
            for (const auto& activity : activities)
                if (activity && !activity->IsDestroyed())
                    activity->Destroy();
        }
    }
}

// Keeps the rule that a room is in `_locationsActive` exactly when it has activities, and is there
// once. The root is marked as changed only when the list really changes, so a second activity in
// an active room causes no new replication of the root.
void Root::CheckLocation(const std::shared_ptr<Location>& location)
{
    const auto found = std::find(_locationsActive.begin(), _locationsActive.end(), location);
    if (!location->Activities().empty() && found == _locationsActive.end()) {
        _locationsActive.push_back(location);
        IsDirty(true);
    } else if (location->Activities().empty() && found != _locationsActive.end()) {
        _locationsActive.erase(found);
        IsDirty(true);
    }
}

// Turns a room's content into activities, from the last object to the first, until one gives some.
// The inner call has three answers: no value leaves the object in the room, an empty list uses it
// up without an activity, and a filled list uses it up and ends the search.
std::vector<std::shared_ptr<Activity>> Root::CreateLocationActivity(const std::shared_ptr<Level>& level,
                                                                    const std::shared_ptr<Location>& location)
{
    // Going down keeps the index right after a removal. With an encounter at 0 and a start object
    // at 1, the start object gives an empty list and is removed, then the encounter at 0 gives the
    // starter and its battle.
    for (std::size_t i = location->Content().size(); i-- > 0;) {
        // Copy: the content list changes below.
        const std::shared_ptr<LocationObject> obj = location->Content()[i];
        auto result = CreateLocationActivity(level, location, obj);
        if (!result)
            continue;
        location->RemoveContentAt(i);
        if (!result->empty())
            return std::move(*result);
    }
    return {};
}

// Makes the activities for one content object. Passages, encounters and arenas are told apart by
// their class and have to be tested first; whatever is left must be a `TypedLocationObject`, which
// the switch tells apart by its type value.
std::optional<std::vector<std::shared_ptr<Activity>>> Root::CreateLocationActivity(
    const std::shared_ptr<Level>& level, const std::shared_ptr<Location>& location,
    const std::shared_ptr<LocationObject>& obj)
{
    using Activities = std::vector<std::shared_ptr<Activity>>;
    Tidewell::IWorld& world = *World();
    const auto root = Data();
    const auto options = level ? level->Data() : nullptr;
    // An object that cannot be handled is logged and gives no value, so it stays in the room's
    // content and the search goes on with the object before it.
    const auto unsupported = [&obj]() -> std::optional<Activities> {
        Core::Log::Error("Location activity not supported type=" + obj->GetType().Name());
        return std::nullopt;
    };
    if (const auto passage = Sys::CachedPointerCast<Passage>(obj)) {
        switch (passage->TypeRaw()) {
        case Passage::EType::Up:
            // No value rather than an empty list: the way up stays in the room's content, and
            // unlike an unsupported object it is not logged.
            return std::nullopt;
        case Passage::EType::Down:
            return Activities{Tidewell::MakeObject<PassageRoomActivity>(world, location, ELocation::PassageDown)};
        case Passage::EType::Immediate:
            return Activities{Tidewell::MakeObject<PassageRoomActivity>(world, location, ELocation::Unknown)};
        }
        return unsupported();
    }
    // A battle room: the starter stands before its battle, so its check starts the battle first.
    if (const auto encounter = Sys::CachedPointerCast<Encounter>(obj)) {
        // The battle is made before its starter because the starter takes it. The order in the
        // returned list is the reverse, and that list's order is the order in which the activities
        // join the room.
        const auto battle =
            Tidewell::MakeObject<Raid::Battle>(world, location, _bcontext, location->Seed(), encounter->EncountersBefore());
        return Activities{Tidewell::MakeObject<BattleAutoStarter>(world, location, battle, encounter->Info(),
                                                                  encounter->Creatures(), _bcontext),
                          battle};
    }
    if (Sys::CachedPointerCast<Arena>(obj)) {
        const auto battle = Tidewell::MakeObject<Raid::Battle>(world, location, _bcontext, location->Seed(), 0);
        return Activities{Tidewell::MakeObject<BattleArenaStarter>(world, location, battle, _bcontext), battle};
    }
    if (!Sys::CachedPointerCast<TypedLocationObject>(obj))
        return unsupported();
    switch (obj->Type()) {
    case ELocation::Rest:
        return Activities{Tidewell::MakeObject<RestRoomActivity>(world, location, root ? root->UpgradesPerCamp : 0)};
    case ELocation::DragonAltar:
        return Activities{
            Tidewell::MakeObject<DragonAltarActivity>(world, location, root ? root->UpgradesPerDragonAltar : 0)};
    case ELocation::Start:
        // Marks where a level begins. The empty list uses the object up and lets the rest of the
        // content be tried.
        return Activities{};
    case ELocation::Event: {
        // An event already used in this raid is not picked again, so a level can run out of them.
        // The object is then used up without an activity.
        const auto evt = level ? GenerateEvent(*level) : nullptr;
        if (!evt)
            return Activities{};
        if (evt->IsBattle)
            return Activities{Tidewell::MakeObject<BattleEventStarter>(world, evt, location, _bcontext)};
        return Activities{Tidewell::MakeObject<EventActivity>(world, evt, location, _bcontext)};
    }
    case ELocation::DungeonStall:
        return Activities{Tidewell::MakeObject<DungeonStallActivity>(world, location, _bcontext)};
    case ELocation::Treasure: {
        // The room is made for the players joined at this moment, and only then is it known
        // whether it holds any loot, so an empty one has to be destroyed again below.
        const auto treasure = Tidewell::MakeObject<TreasureRoom>(world, location, _bcontext, PlayersJoined());
        if (!treasure->IsFinished())
            return Activities{treasure};
        // A chest without loot is no activity: the object is handled as one without a kind.
        treasure->Destroy();
        return unsupported();
    }
    case ELocation::Buff:
    case ELocation::EncounterBuff:
        // Only a plain `Buff` depends on the level's `HasBuff` option; an `EncounterBuff` is given
        // in any case, even without level options.
        if (obj->Type() == ELocation::Buff && (!options || !options->HasBuff))
            return Activities{};
        return Activities{
            Tidewell::MakeObject<DungeonBuffActivity>(world, location, _bcontext, PlayersJoined(), location->Seed())};
    case ELocation::Debuff:
        if (!options || !options->HasDebuff)
            return Activities{};
        return Activities{
            Tidewell::MakeObject<DungeonDebuffActivity>(world, location, PlayersJoined(), location->Seed())};
    default:
        return unsupported();
    }
}

// Picks an event of the level that this raid has not had yet and records it in `_events`. Returns
// null, without drawing a random number, when the level has no events or none is left.
std::shared_ptr<Resources::Event> Root::GenerateEvent(const Level& level)
{
    const auto& options = level.Data();
    if (!options || options->Events.empty())
        return nullptr;
    std::vector<std::shared_ptr<Resources::Event>> candidates;
    for (auto at = options->Events.begin(); at != options->Events.end(); ++at) {
        const auto& evt = *at;
        // Skips events already used and repeats within the level's own list, so an event listed
        // twice is no likelier than the others. With A, B, A, C in the options and B used before,
        // the candidates are A and C.
        if (std::find(_events.begin(), _events.end(), evt) != _events.end() ||
            std::find(candidates.begin(), candidates.end(), evt) != candidates.end())
            continue;
        // Room for the rest of the events at the first, in place of a growth at each doubling.
        if (candidates.empty())
            candidates.reserve(static_cast<std::size_t>(options->Events.end() - at));
        candidates.push_back(evt);
    }
    if (candidates.empty())
        return nullptr;
    // Drawn from `_random`, not from the level generator. The candidates keep the order of the
    // options, so changing that order changes which event a given seed picks.
    const auto index = RandomExtensions::Range(*_random, 0, static_cast<std::int32_t>(candidates.size()));
    const auto picked = candidates[static_cast<std::size_t>(index)];
    _events.push_back(picked);
    IsDirty(true);
    return picked;
}

// Gives a player without an activity one to take part in: first an activity already running in the
// player's room, otherwise one made from the room's content. A player who has an activity, or
// stands in no room, is left as is.
void Root::CheckPlayerActivity(const std::shared_ptr<Player>& player)
{
    if (player->Activity())
        return;
    const auto location = player->Location();
    if (!location)
        return;
    // The first joinable activity wins. The method returns right after setting it, so the loop
    // does not go on over a list that the joining may have changed.
    for (const auto& activity : location->Activities())
        if (JoinableOf(activity.get())) {
            player->SetActivity(activity, false);
            return;
        }
    if (!location->HasContent())
        return;
    // Each new activity enters the room, joinable or not; a battle and its starter both have to be
    // there.
    for (const auto& activity : CreateLocationActivity(player->Level(), location)) {
        ToggleActivity(location, activity, true);
        if (!JoinableOf(activity.get()))
            continue;
        // Asked again at each turn, since the player may have got an activity from an earlier one
        // in this loop. The first joinable one is kept and a further one is only logged.
        if (!player->Activity())
            player->SetActivity(activity, false);
        else
            Core::Log::Error("Player already has activity");
    }
}

// ---- The battle environment ----

bool Root::IsTutorial() const
{
    const auto kind = Kind();
    return kind == Resources::EDungeonKind::Tutorial1 || kind == Resources::EDungeonKind::Tutorial2;
}

std::shared_ptr<Raid::Battle> Root::FindBattleByPlayer(const Player& player) const { return player.Battle(); }

namespace {

// Where the activity of the fighter's battle lies (its player's own, or the active location's
// battle that has the fighter), or null: read in place, the look-up changes no list. Both answers,
// shared and borrowed, come from it.
const std::shared_ptr<Activity>* BattleActivityOf(const Fighter& fighter,
                                                  const std::vector<std::shared_ptr<Location>>& locations)
{
    // A player's fighter is looked up through its owner alone. If the owner is missing or is not
    // in a battle the answer is null, and the rooms are not searched.
    if (const auto* playerFighter = fighter.AsPlayerFighter()) {
        const auto* owner = playerFighter->PeekOwner();
        if (owner == nullptr)
            return nullptr;
        const std::shared_ptr<Activity>& activity = owner->Activity();
        return activity && activity->AsBattle() ? &activity : nullptr;
    }
    // Other fighters have no owner to ask, so the battles of the active rooms are searched for one
    // that has the fighter. The pointer returned leads into the room's own list and holds only
    // until that list changes.
    for (const auto& location : locations)
        for (const auto& activity : location->Activities())
            if (const auto* battle = activity ? activity->AsBattle() : nullptr; battle && battle->HaveFighter(fighter))
                return &activity;
    return nullptr;
}

// The player's activity when it is a battle (Player::Battle), without an owner taken.
Raid::Battle* PeekBattleOf(const Player& player) noexcept
{
    // Borrowed: the pointer is good only while the player keeps this activity, so it must not be
    // stored.
    const Activity* activity = player.Activity().get();
    return activity ? const_cast<Raid::Battle*>(activity->AsBattle()) : nullptr;
}

} // namespace

// The shared form of the look-up, for callers that keep the battle beyond the call.
// `PeekBattleByFighter` gives the same answer without ownership.
std::shared_ptr<Raid::Battle> Root::FindBattleByFighter(const Fighter& fighter) const
{
    const std::shared_ptr<Activity>* activity = BattleActivityOf(fighter, _locationsActive);
    return activity ? BattleOf(*activity) : nullptr;
}

Raid::Battle* Root::PeekBattleByPlayer(const Player& player) const { return PeekBattleOf(player); }

// Where the answer is only read: a card use asks for its targets with it, and the owners a shared
// answer takes and lets go of cost more than the search.
Raid::Battle* Root::PeekBattleByFighter(const Fighter& fighter) const
{
    const std::shared_ptr<Activity>* activity = BattleActivityOf(fighter, _locationsActive);
    return activity ? const_cast<Raid::Battle*>((*activity)->AsBattle()) : nullptr;
}

std::shared_ptr<Level> Root::FindLevelByLocation(const Location& location) const { return GetLevelByLocation(location); }

// Deals one amount of damage to each fighter among the targets and returns the sums. Each target
// starts from the full amount, which is then changed by the attacker's side, next by the victim's
// side, and last applied by the victim. Targets that are not fighters are skipped, and a fighter
// listed twice is hit twice.
DamageTotals Root::DealDamage(const std::vector<WorldObjectPtr>& targets, std::int32_t amount,
                              const WorldObjectPtr& attacker, const WorldObjectPtr& weapon, EDamageModifier modify)
{
    DamageTotals totals;
    // Most damage strikes one fighter: its record is kept here, and a list is made only for more.
    DamageInfo first;
    std::vector<DamageInfo> more;
    std::size_t recorded = 0;
    if (targets.size() > 1)
        more.reserve(targets.size() - 1);
    const auto attackerFighter = Sys::CachedPointerCast<Fighter>(attacker);
    // Only its owner is asked for, and the fighter above holds it.
    const PlayerFighter* attackerPlayer = attackerFighter ? attackerFighter->AsPlayerFighter() : nullptr;
    for (const auto& target : targets) {
        auto victim = Sys::CachedPointerCast<Fighter>(target);
        if (!victim)
            continue;
        Damage damage(amount, modify != EDamageModifier::Piercing, 1.5f);
        if (attackerFighter) {
            // The order of the changes matters for the result: the attacker's buffs, the
            // attacker's player, the victim's buffs, the victim's player. Each works on the same
            // `damage` object and sees what those before it made of it.
            attackerFighter->Buffs().ModifyOutcomeDamage(weapon, damage, victim, modify);
            // The raid holds its players: read where it holds them, no owner taken per hit.
            if (const Player* owner = attackerPlayer ? attackerPlayer->PeekOwner() : nullptr)
                owner->ModifyOutcomeDamage(weapon, damage, victim, modify);
        }
        // The victim's buffs act on any damage, also when no fighter dealt it. The victim's player
        // below is asked only when there is an attacking fighter, since the call takes one.
        victim->Buffs().ModifyIncomeDamage(weapon, damage, modify);
        if (attackerFighter)
            if (const auto* victimPlayer = Sys::CachedCast<const PlayerFighter*>(victim.get()))
                if (const Player* owner = victimPlayer->PeekOwner())
                    owner->ModifyIncomeDamage(weapon, damage, attackerFighter, modify);
        const DamageResult result = victim->DealDamage(damage, attacker, weapon);
        DamageInfo info;
        // The pointer is given up to the record here, so `victim` must not be used past this line.
        info.Victim = std::move(victim);
        info.IsFatal = result.Fatal;
        info.Initial = result.Initial;
        info.Actual = result.Actual;
        info.Blocked = result.Blocked;
        info.Health = result.Health;
        if (recorded == 0)
            first = std::move(info);
        else
            more.push_back(std::move(info));
        ++recorded;
        // `Actual` still contains the blocked part: an actual 10 with 4 blocked adds 6 to `Passed`
        // and 4 to `Blocked`. The sums wrap instead of overflowing.
        totals.Passed = Sys::WrappingAdd(totals.Passed, Sys::WrappingSub(result.Actual, result.Blocked));
        totals.Blocked = Sys::WrappingAdd(totals.Blocked, result.Blocked);
        totals.Fatal += result.Fatal ? 1 : 0;
    }
    // Without a world to send through, the event is not built at all. The totals are complete by
    // now and the same either way.
    Tidewell::IWorld* world = Tidewell::WorldToSend<TotalDamagesAppliedEvent>(World());
    if (world == nullptr)
        return totals;
    auto evt = Sys::MakeShared<TotalDamagesAppliedEvent>();
    evt->Attacker = attacker;
    evt->Weapon = weapon;
    // The event lists the hits in the order of the targets: with three hits, `first` goes to place
    // 0 and the two in `more` to places 1 and 2. If no target was a fighter, the event goes out
    // with an empty list.
    evt->Damages = Sys::Array<DamageInfo>(recorded);
    if (recorded != 0) {
        evt->Damages[0] = std::move(first);
        std::move(more.begin(), more.end(), evt->Damages.begin() + 1);
    }
    world->SendEvent(std::move(evt));
    return totals;
}

// Changes a stat of the targets. Health is special: for targets without a player among them it
// goes through `DealDamage`, so that the damage modifiers and the damage event apply to it too.
void Root::ChangeStat(const std::vector<WorldObjectPtr>& targets, Resources::EStat stat, std::int32_t amount,
                      const WorldObjectPtr& source, const WorldObjectPtr& tool)
{
    // One player among the targets is enough to send the whole list the direct way, including the
    // fighters in it.
    const bool anyPlayer = std::any_of(targets.begin(), targets.end(), [](const auto& target) {
        return Sys::CachedPointerCast<Player>(target) != nullptr;
    });
    if (stat == Resources::EStat::Health && !anyPlayer) {
        // A loss becomes a damage amount by turning the sign: a change of -7 deals 7. It is dealt
        // as piercing.
        DealDamage(targets, Sys::WrappingNeg(amount), source, tool, EDamageModifier::Piercing);
        return;
    }
    // A fighter is tried before a player, and a target that is neither is passed over.
    for (const auto& target : targets) {
        if (const auto fighter = Sys::CachedPointerCast<Fighter>(target))
            fighter->ChangeStat(stat, amount, source, tool);
        else if (const auto player = Sys::CachedPointerCast<Player>(target))
            player->ChangeStatDirect(stat, amount, source, tool, true);
    }
}

// Does not start a battle by itself: it adds an encounter to the room's content. The battle comes
// into being when `CreateLocationActivity` reaches that object, for example through
// `CheckPlayerActivity` for a player without an activity.
void Root::StartBattle(const std::shared_ptr<Location>& location, const EncounterInfo& info,
                       std::vector<Resources::CreatureInfo> creatures)
{
    Sys::Array<Resources::CreatureInfo> given(creatures.size());
    std::move(creatures.begin(), creatures.end(), given.begin());
    location->AddContent(Tidewell::MakeObject<Encounter>(*World(), info, std::move(given)));
}

// A given list of creatures takes the place of generated ones for this encounter. The new
// generator gets copies of the info and the list, so it does not depend on how long the caller's
// last. With an empty list the raid's own generator is returned, which may be null.
std::shared_ptr<IContentGenerator> Root::GetGenerator(EncounterInfo& info,
                                                      const std::vector<Resources::CreatureInfo>& creatures)
{
    if (creatures.empty())
        return _contentGenerator;
    return std::make_shared<PredefinedContentGenerator>(info, creatures);
}

// Takes a shared owner from the plain reference for the overload that does the work, so the player
// must already be held by a shared pointer.
void Root::LeavePlayer(const Player& player, const std::string& location)
{
    LeavePlayer(player.SharedFromThisAs<Player>(), location);
}

// The dungeon's own options come first, then the default of the data root, and null if neither
// exists. `ResurrectOptions` below follows the same order.
std::shared_ptr<Resources::LootDropOptions> Root::DropOptions() const
{
    if (_dungeon && _dungeon->Drop)
        return _dungeon->Drop;
    const auto root = Data();
    return root ? root->DropDefault : nullptr;
}

std::shared_ptr<Resources::ResurrectOptions> Root::ResurrectOptions() const
{
    if (_dungeon && _dungeon->Resurrect)
        return _dungeon->Resurrect;
    const auto root = Data();
    return root ? root->ResurrectDefault : nullptr;
}

SYS_DEFINE_TYPE_OF(ERaidState, "Vorlenmark.Raid.ERaidState")
{
    t.Module("Raid.Logic");
    t.Member("Starting", ERaidState::Starting).Member("Running", ERaidState::Running).Member("Ended", ERaidState::Ended);
}

} // namespace Raid

using namespace Raid;

// The fields of the root that are serialized. Whatever is not listed, such as the resource
// manager, the generators and the battle context, has to be supplied again by
// `ConstructNoGenerate`, which makes both generators from `_seed`. A new field that must be kept
// needs an entry here, and code that changes one of these has to call `IsDirty(true)`.
SYS_DEFINE_TYPE(Raid::Root, "Vorlenmark.Raid.Root")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldRootObject>();
    t.Field("_seed", &Root::_seed).NonPublic().SerializeField();
    t.Field("_dungeon", &Root::_dungeon).NonPublic().SerializeField();
    t.Field("_fingerPrintX", &Root::_fingerPrintX).NonPublic().SerializeField();
    t.Field("_raidId", &Root::_raidId).NonPublic().SerializeField();
    t.Field("_locationsActive", &Root::_locationsActive).NonPublic().SerializeField();
    t.Field("_players", &Root::_players).NonPublic().SerializeField();
    t.Field("_state", &Root::_state).NonPublic().SerializeField();
    t.Field("_levels", &Root::_levels).NonPublic().SerializeField();
    t.Field("_events", &Root::_events).NonPublic().SerializeField();
}
