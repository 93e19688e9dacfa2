#pragma once
// `Raid.Root`: the root object of the raid world, one run of one or more players through a
// generated dungeon. It owns the raid's seed and set-up record, the levels that still have
// visitors, the players, the rooms that hold activities, the dungeon events already drawn and the
// raid state. It receives the player commands (RaidCommands.h), drives the room activities from
// its two step handlers and serves the battle and script code as their battle environment.
//
// Stored and replicated: the nine fields up to _events. Run-time bindings (the two generators, the
// resource manager, the expression host, the content generator, the meta proxies and the battle
// context) are set by ConstructNoGenerate, at creation and after every load; both generators
// restart from the seed then. Registered "Vorlenmark.Raid.Root".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Scripts/RaidScriptsHost.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/IContentGenerator.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Sys {
class IRandom;
} // namespace Sys

namespace Raid::Resources {
class DataRoot;
class EncounterGenerationOptions;
class Event;
class LevelGenerationOptions;
} // namespace Raid::Resources

namespace Raid {

class Activity;
class BattleContext;
class IMetaProxyFactory;
class Level;
class Location;
class LocationObject;
class PassageRoomActivity;
class Player;
enum class EPlayerFlags : std::int32_t;
struct PlayerCreationData;

enum class ERaidState : std::int32_t { Starting = 0, Running = 1, Ended = 2 };
SYS_TYPE_OF(ERaidState);

// The generator of a battle a script starts with given creatures; it makes nothing else.
class PredefinedContentGenerator final : public IContentGenerator {
public:
    PredefinedContentGenerator(EncounterInfo info, std::vector<Resources::CreatureInfo> creatures);

    // Each fails with Sys::NotImplementedException.
    std::int32_t DepthMax() const override;
    std::shared_ptr<Level> GenerateLevel(Sys::IRandom& random, Tidewell::IWorld& world,
                                         const std::shared_ptr<Resources::LevelGenerationOptions>& data,
                                         std::int32_t encounter) override;
    std::shared_ptr<Resources::LevelGenerationOptions> GetLevel(std::int32_t depth) const override;
    // The first of the argument's kinds (Normal without any), the given creatures, no rewards.
    Resources::EncounterCreaturesInfo GenerateEnemies(
        Sys::IRandom& random, const std::shared_ptr<Resources::EncounterGenerationOptions>& encounters,
        const EncounterInfo& info, std::int32_t encounter) override;

private:
    EncounterInfo _info;
    std::vector<Resources::CreatureInfo> _creatures;
};

class Root final : public Tidewell::WorldRootObject, public IBattleEnvironment {
    SYS_OBJECT(Root)

public:
    struct VersionInfo {
        std::int32_t Major;
        std::int32_t Minor;
        std::int32_t Patch;
    };
    // The version of the raid's stored form.
    static constexpr VersionInfo Version{109, 0, 0};
    // The leave cost of the last level.
    static constexpr std::int32_t LeaveCostFinal = 2147483647;

    explicit Root(Sys::Blank b) noexcept;
    // Empty lists; registers the command handlers. Runs without outside data (the type registry
    // builds a throwaway world of this type).
    explicit Root(Tidewell::IWorld& world);
    ~Root() override;

    // ---- Construction and binding ----

    // A new raid: an empty raid id becomes a fresh one (32 lower-case hex digits).
    void Construct(std::int32_t seed, std::uint64_t fingerPrint, std::string raidId,
                   std::shared_ptr<RaidResourceManager> rmanager, std::shared_ptr<IMetaProxyFactory> metaProxies,
                   std::shared_ptr<Raid::DungeonInfo> dungeon, std::shared_ptr<IContentGenerator> contentGenerator);
    // The run-time bindings, at creation and after every load; the replica passes no proxies and
    // no generator. Subscribes the step handlers.
    void ConstructNoGenerate(std::shared_ptr<RaidResourceManager> rmanager,
                             std::shared_ptr<IMetaProxyFactory> metaProxies,
                             std::shared_ptr<IContentGenerator> contentGenerator);
    // Registers every command handler (again: a registration replaces the handler of its type).
    void RegisterCommands();
    // Debug commands from every player, not only from those flagged AllowDebug. A run-time setting
    // of the host (neither stored nor replicated); off unless the host switches it on.
    bool DebugAllowed() const noexcept { return _debugAllowed; }
    void DebugAllowed(bool value) noexcept { _debugAllowed = value; }
    // Handles a command the host itself issues. Only here do the host sender ids of the debug
    // commands (DebugCommands.h) count; a client's sender id never reaches this path.
    bool ProcessHostCommand(std::uint32_t hostId, const std::shared_ptr<Tidewell::WorldCommand>& cmd);
    // True while a host command is handled.
    bool IsHostCommand() const noexcept { return _hostCommand; }
    // Binds a loaded object to the raid's services.
    void Initialize(Tidewell::WorldObject& obj) override;
    const Sys::TypeInfo* EventsParentType() const override;
    bool IsStopped() const override { return _state == ERaidState::Ended; }
    // Refuses a saved raid of another major version (RaidUpgradeException); 0 names none.
    static void CheckSavedVersion(std::int32_t majorSource);

    std::shared_ptr<Player> CreatePlayer(std::uint32_t team, EPlayerFlags flags, const PlayerCreationData& cdata,
                                         std::int32_t silver, std::int32_t gold, std::int32_t energy,
                                         std::int32_t encounterCounter);

    // ---- Data ----

    std::int32_t SeedCurrent() const noexcept { return _seed; }
    std::uint64_t FingerPrint() const noexcept { return _fingerPrintX; }
    const std::string& RaidId() const noexcept { return _raidId; }
    ERaidState State() const noexcept { return _state; }
    const std::vector<std::shared_ptr<Level>>& Levels() const noexcept { return _levels; }
    const std::vector<std::shared_ptr<Location>>& LocationsActive() const noexcept { return _locationsActive; }
    const std::vector<std::shared_ptr<Resources::Event>>& EventsDrawn() const noexcept { return _events; }
    const std::shared_ptr<Sys::IRandom>& Random() const noexcept { return _random; }
    const std::shared_ptr<Sys::IRandom>& RandomLevel() const noexcept { return _randomLevel; }
    const std::shared_ptr<RaidResourceManager>& ResourceManager() const noexcept { return _rmanager; }
    std::shared_ptr<Resources::DataRoot> Data() const;
    const std::shared_ptr<IContentGenerator>& ContentGenerator() const noexcept { return _contentGenerator; }
    const std::shared_ptr<IMetaProxyFactory>& Proxies() const noexcept { return _metaProxies; }
    const std::shared_ptr<BattleContext>& BContext() const noexcept { return _bcontext; }

    // Players by id, empty slots skipped.
    std::vector<std::shared_ptr<Player>> PlayersAll() const;
    std::shared_ptr<Player> PlayerDefault() const;
    std::vector<std::shared_ptr<Player>> PlayersJoined() const;
    std::vector<std::shared_ptr<Player>> PlayersNotJoined() const;
    // The activities of the active rooms, room by room.
    std::vector<std::shared_ptr<Activity>> Activities() const;
    std::vector<std::shared_ptr<Raid::Battle>> Battles() const;
    std::shared_ptr<Raid::Battle> Battle() const;
    Resources::EDungeonKind Kind() const noexcept;

    // ---- Queries and room activities ----

    // The level of a depth; the caller adds it to the levels.
    std::shared_ptr<Level> GenerateLevel(std::int32_t depth, std::int32_t encounterCounter);
    std::uint32_t GetFreePlayerId() const noexcept;
    std::shared_ptr<Player> FindPlayer(std::uint32_t playerId, bool isDebug = false) const;
    std::shared_ptr<Player> FindPlayer(const std::string& playerUid) const;
    std::shared_ptr<Level> GetLevelByLocation(const Location& location) const;
    // For a raid dropped before its end: ends every activity still running and lets the players go
    // of theirs. An activity in the middle of its work (a battle, a looting room) holds its fighters,
    // cards, buffs and loot through links the world's cycle collector does not follow, so only its
    // own teardown lets them go. The world is not stepped again afterwards.
    void DropActivities();
    void ToggleActivity(const std::shared_ptr<Location>& location, const std::shared_ptr<Activity>& activity,
                        bool active);
    void CheckLocation(const std::shared_ptr<Location>& location);
    // The activities of the room's next convertible content object (consumed); none when no
    // object gives any. An empty list consumes an object without an activity.
    std::vector<std::shared_ptr<Activity>> CreateLocationActivity(const std::shared_ptr<Level>& level,
                                                                  const std::shared_ptr<Location>& location);
    // Draws a dungeon event of the level not drawn before; none when none is left.
    std::shared_ptr<Resources::Event> GenerateEvent(const Level& level);
    // Gives a player without activity the room's joinable activity, making the room's next
    // activities when it has none.
    void CheckPlayerActivity(const std::shared_ptr<Player>& player);

    // ---- Step and state ----

    bool OnStep(float delta);
    bool OnStepLate(float delta);
    void CheckRaidState();
    void LeavePlayer(const std::shared_ptr<Player>& player, const std::string& location);

    // ---- The battle environment ----

    bool IsTutorial() const override;
    std::shared_ptr<Raid::DungeonInfo> DungeonInfo() const override { return _dungeon; }
    std::shared_ptr<Raid::Battle> FindBattleByPlayer(const Player& player) const override;
    std::shared_ptr<Raid::Battle> FindBattleByFighter(const Fighter& fighter) const override;
    Raid::Battle* PeekBattleByPlayer(const Player& player) const override;
    Raid::Battle* PeekBattleByFighter(const Fighter& fighter) const override;
    std::shared_ptr<Level> FindLevelByLocation(const Location& location) const override;
    DamageTotals DealDamage(const std::vector<WorldObjectPtr>& targets, std::int32_t amount,
                            const WorldObjectPtr& attacker, const WorldObjectPtr& weapon,
                            EDamageModifier modify) override;
    using IBattleEnvironment::ChangeStat;
    void ChangeStat(const std::vector<WorldObjectPtr>& targets, Resources::EStat stat, std::int32_t amount,
                    const WorldObjectPtr& source, const WorldObjectPtr& tool) override;
    void StartBattle(const std::shared_ptr<Location>& location, const EncounterInfo& info,
                     std::vector<Resources::CreatureInfo> creatures) override;
    std::shared_ptr<IContentGenerator> GetGenerator(EncounterInfo& info,
                                                    const std::vector<Resources::CreatureInfo>& creatures) override;
    void LeavePlayer(const Player& player, const std::string& location) override;
    std::shared_ptr<Resources::LootDropOptions> DropOptions() const override;
    std::shared_ptr<Resources::ResurrectOptions> ResurrectOptions() const override;

private:
    friend class RootCommands;

    // The activities of one content object: none leaves it in the room, an empty list consumes it.
    std::optional<std::vector<std::shared_ptr<Activity>>> CreateLocationActivity(
        const std::shared_ptr<Level>& level, const std::shared_ptr<Location>& location,
        const std::shared_ptr<LocationObject>& obj);

    std::int32_t _seed = 0;
    std::shared_ptr<Raid::DungeonInfo> _dungeon;
    std::uint64_t _fingerPrintX = 0;
    std::string _raidId;
    std::vector<std::shared_ptr<Location>> _locationsActive;
    Sys::Array<std::shared_ptr<Player>> _players;
    ERaidState _state = ERaidState::Starting;
    std::vector<std::shared_ptr<Level>> _levels;
    std::vector<std::shared_ptr<Resources::Event>> _events;
    std::shared_ptr<Sys::IRandom> _random;
    std::shared_ptr<Sys::IRandom> _randomLevel;
    std::shared_ptr<RaidResourceManager> _rmanager;
    std::shared_ptr<ParsersHost> _host;
    std::shared_ptr<IContentGenerator> _contentGenerator;
    std::shared_ptr<IMetaProxyFactory> _metaProxies;
    std::shared_ptr<BattleContext> _bcontext;
    bool _debugAllowed = false;
    bool _hostCommand = false;
    // The world's CommandsVersion as RegisterCommands left it; 0, which no world answers, before
    // the first registration.
    std::uint64_t _commandsVersion = 0;
    // Copies what the step's walk of the active rooms' activities has left into _stepActivities
    // (the entry walked into _stepCurrent) before a room's list or the active rooms change.
    void TakeStepRest();
    // CheckRaidState's change: the raid starts running, then ends, as it found.
    [[gnu::noinline]] void ChangeRaidState(bool starts, bool ends);

    // The step's own list, kept only for its memory: empty between steps, and never saved.
    std::vector<std::shared_ptr<Activity>> _stepActivities;
    // The step walks the rooms' lists in place until something changes them: the room and the
    // entry being walked, and the entry held while it is walked once the rest is in the queue.
    bool _stepInPlace = false;
    std::size_t _stepRoom = 0;
    std::size_t _stepEntry = 0;
    std::shared_ptr<Activity> _stepCurrent;
};

} // namespace Raid
