#pragma once
// The content generators a raid root is constructed with: the ordinary dungeon's (one set of level
// options per depth, rooms typed by ContentGeneratorFinal) and the arena's (one room), and the
// factory that picks one for a dungeon kind. They hold no generator of their own: every draw comes
// from the one the root passes.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Raid/Logic/World/IContentGenerator.h"

namespace Raid {

class FinalContentGenerator final : public IContentGenerator {
public:
    explicit FinalContentGenerator(std::vector<std::shared_ptr<Resources::LevelGenerationOptions>> levels);

    std::int32_t DepthMax() const override;
    // The room graph by RoomsGenType (Linear: a chain of Next(x, y + 1) rooms; Normal: a random tree
    // of that many), converted and typed. A RoomsGenType of neither kind, or a LocationsCount whose
    // lower bound lies above its upper, fails naming it; no options give no level.
    std::shared_ptr<Level> GenerateLevel(Sys::IRandom& random, Tidewell::IWorld& world,
                                         const std::shared_ptr<Resources::LevelGenerationOptions>& data,
                                         std::int32_t encounter) override;
    // The encounter options' creatures, told which creatures the previous encounter brought.
    Resources::EncounterCreaturesInfo GenerateEnemies(
        Sys::IRandom& random, const std::shared_ptr<Resources::EncounterGenerationOptions>& encounters,
        const EncounterInfo& info, std::int32_t encounter) override;
    std::shared_ptr<Resources::LevelGenerationOptions> GetLevel(std::int32_t depth) const override;

private:
    std::vector<std::shared_ptr<Resources::LevelGenerationOptions>> _levels;
    std::optional<Sys::Array<Resources::CreatureInfo>> _lastGeneratedCreatures;
};

class ArenaContentGenerator final : public IContentGenerator {
public:
    explicit ArenaContentGenerator(std::shared_ptr<Resources::LevelGenerationOptions> level);

    std::int32_t DepthMax() const override { return 1; }
    // One room with the start, the arena and an immediate way out; one draw (the room's seed).
    std::shared_ptr<Level> GenerateLevel(Sys::IRandom& random, Tidewell::IWorld& world,
                                         const std::shared_ptr<Resources::LevelGenerationOptions>& data,
                                         std::int32_t encounter) override;
    // Kind Normal, no creatures, no rewards: the arena's fighters are its players.
    Resources::EncounterCreaturesInfo GenerateEnemies(
        Sys::IRandom& random, const std::shared_ptr<Resources::EncounterGenerationOptions>& encounters,
        const EncounterInfo& info, std::int32_t encounter) override;
    std::shared_ptr<Resources::LevelGenerationOptions> GetLevel(std::int32_t depth) const override;

private:
    std::shared_ptr<Resources::LevelGenerationOptions> _level;
};

class ContentGeneratorFactory {
public:
    ContentGeneratorFactory() = delete;

    // The arena's generator over the first level for PvpArena, the ordinary one over all levels
    // for every other kind.
    static std::shared_ptr<IContentGenerator> Create(Resources::EDungeonKind kind,
                                                     std::vector<std::shared_ptr<Resources::LevelGenerationOptions>> levels);
};

} // namespace Raid
