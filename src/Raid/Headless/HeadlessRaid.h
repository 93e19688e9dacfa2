#pragma once
// One seeded raid played without screens: the content pack is loaded, a raid world is made and
// joined by one player, and a built-in policy makes the player's choices, each sent as one of the
// raid root's commands and followed by one world step. With replication on, a replica world
// applies each step's delta packet and its world checksum must equal the raid world's after every
// step. Each step hands back what happened as readable lines; the same pack and seed give the
// same lines on every run.
//
// A raid shares no mutable state with another: raids may run on several threads at once, each
// with its own Pack (the data assets are not shared between threads).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Platform::Logic::Resources {
class Resource;
template <class T>
class ResourceManagerOf;
} // namespace Platform::Logic::Resources

namespace Raid::Resources {
class DataRoot;
class LevelGenerationOptions;
} // namespace Raid::Resources

namespace Raid::Headless {

// A content folder that cannot be played: missing, unreadable, or without what a raid starts
// from. The message names the folder or file and what is wrong.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The raid stopped before it ended: the replica's checksum differed, a command failed with an
// error, or the step bound was reached. The message names the step.
class RaidError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PackIndex;
using PackResources = Platform::Logic::Resources::ResourceManagerOf<Resources::DataRoot>;

// The raid's data: every asset of the folder's Raid/*.asset documents, the data root and the
// levels of the dungeon (the level options in document order). The assets are data: no raid
// changes them, and their owner leaves them as they are while raids play from them.
struct Pack {
    std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>> Assets;
    std::shared_ptr<Resources::DataRoot> Root;
    std::vector<std::shared_ptr<Resources::LevelGenerationOptions>> Levels;
    // The resource index of Root and Assets, made once by LoadPack and shared by every raid
    // played from the pack, since raids only look resources up in it. Walking the data graph
    // costs more than a short raid, so it is not made again per raid.
    std::shared_ptr<const PackIndex> Index;
};

// Reads the content folder (Raid/Config.asset first, then the other documents in name order).
Pack LoadPack(const std::string& folder);

// The resource index of the pack's root and assets: the pack's own when it was made from exactly
// the root and assets the pack holds now, otherwise a new one (a pack put together by hand, or
// one whose root or asset list changed after loading).
std::shared_ptr<PackResources> ResourcesOf(const Pack& pack);

// The forms a raid is saved in: the binary one of saved raids, the JSON one of tools.
enum class SaveForm { Binary, Json };

// How the account names a card, relic, potion, buff, creature or event (at an upgrade level for
// the items that have levels). Without one, an item goes by its asset name, with "+N" for N
// upgrades.
using ItemNamer =
    std::function<std::string(const std::shared_ptr<Platform::Logic::Resources::Resource>&, std::int32_t upgrade)>;

struct RaidOptions {
    std::int32_t Seed = 1;
    ItemNamer Names;
    // Every step's delta packet is made and applied to a replica, whose checksum is compared.
    bool Replicate = true;
    // A policy that cannot make progress stops with a RaidError at this many steps.
    std::int32_t MaxSteps = 5000;
    // After this step (0: never) the whole raid world is saved in the form `Reload` names, loaded
    // into a new world and played on there, as a host restarting from its saved raid would.
    std::int32_t ReloadAtStep = 0;
    SaveForm Reload = SaveForm::Binary;
    // The raid stops once this many battles are over (0: it plays to its end).
    std::int32_t StopAfterBattles = 0;
};

// One world step and the command that started it (none for a step that only waits).
struct StepRecord {
    std::int32_t Index = 0;
    std::string Command;
    bool Accepted = false;
    // The raid world's checksum after the step (0 without replication).
    std::uint32_t Checksum = 0;
    std::vector<std::string> Lines;
};

struct RaidSummary {
    // "finished" (the player left the raid on its own), "defeated" or "left"; "stopped" when
    // StopAfterBattles ended it first (Ended is false then).
    std::string Result;
    bool Ended = false;
    std::int32_t Steps = 0;
    std::int32_t RoomsEntered = 0;
    std::int32_t Levels = 0;
    std::int32_t Battles = 0;
    // Steps that began in an active battle.
    std::int32_t BattleSteps = 0;
    std::int32_t Health = 0;
    std::int32_t Silver = 0;
    std::int32_t DeckSize = 0;
    std::uint32_t Checksum = 0;
    // By asset name, each with its count: the cards played, the cards in the hand when the hero
    // ended a turn (where held cards act), the potions used and the relics held when a battle
    // began.
    std::map<std::string, std::int32_t> CardsPlayed;
    std::map<std::string, std::int32_t> CardsHeld;
    std::map<std::string, std::int32_t> PotionsUsed;
    std::map<std::string, std::int32_t> RelicsInBattle;
};

// Plays one raid to its end; `onStep` (may be empty) hears every step as it happens.
RaidSummary PlayRaid(const Pack& pack, const RaidOptions& options,
                     const std::function<void(const StepRecord&)>& onStep = {});

// The summary as readable lines.
std::vector<std::string> Describe(const RaidSummary& summary);

} // namespace Raid::Headless
