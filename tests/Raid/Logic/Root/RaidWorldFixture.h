#pragma once
// A raid world to test the raid root, its players and their commands in: a data root behind a
// resource manager, a content generator that builds levels of a shape the test gives, meta proxies
// that pay (or refuse) and record every spend, and helpers to make assets, creation data and
// players, send commands, step and listen to events.
//
//     RaidWorld::Raid raid;                       // constructed with seed 7 and one level
//     auto player = raid.AddPlayer();             // team 0, a hero with 20 health
//     EXPECT_TRUE(raid.Send(player, raid.Join()));
//     raid.Step();

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Tidewell/World/WorldPost.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Level/LevelBuilder.h"
#include "Raid/Logic/Player/CreationRecord.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Root/MetaProxyDoubles.h"
#include "Raid/Logic/Root/RaidCommands.h"
#include "Raid/Logic/Root/RaidRoot.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Raid/Logic/World/MetaProxy.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Support/LogCapture.h"

namespace RaidWorld {

namespace Res = Raid::Resources;
using Common::Resources::ECurrency;
using Res::ELocation;

// Builds the level shape of a depth (the last shape for deeper ones): each room draws its seed
// from the given generator, as level generation does.
class ShapedContent final : public Raid::IContentGenerator {
public:
    std::int32_t DepthMax() const override { return static_cast<std::int32_t>(options.size()); }
    std::shared_ptr<Raid::Level> GenerateLevel(Sys::IRandom& random, Tidewell::IWorld& world,
                                               const std::shared_ptr<Res::LevelGenerationOptions>& data,
                                               std::int32_t encounter) override
    {
        const auto depth = static_cast<std::size_t>(std::find(options.begin(), options.end(), data) - options.begin());
        generated.emplace_back(static_cast<std::int32_t>(depth), encounter);
        randoms.push_back(&random);
        const LevelShape& shape = shapes.at(std::min(depth, shapes.size() - 1));
        return BuildLevel(world, shape, [&random] { return random.Next(); });
    }
    Res::EncounterCreaturesInfo GenerateEnemies(Sys::IRandom&, const std::shared_ptr<Res::EncounterGenerationOptions>&,
                                                const Raid::EncounterInfo&, std::int32_t) override
    {
        return {};
    }
    std::shared_ptr<Res::LevelGenerationOptions> GetLevel(std::int32_t depth) const override
    {
        return depth >= 0 && static_cast<std::size_t>(depth) < options.size() ? options[static_cast<std::size_t>(depth)]
                                                                               : nullptr;
    }

    std::vector<std::shared_ptr<Res::LevelGenerationOptions>> options;
    std::vector<LevelShape> shapes;
    // (depth, encounter counter) of every level made, and the generator it was made with.
    std::vector<std::pair<std::int32_t, std::int32_t>> generated;
    std::vector<const Sys::IRandom*> randoms;
};

// The error lines logged since the capture was last cleared.
inline std::vector<std::string> ErrorLines()
{
    std::vector<std::string> errors;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        if (line.level == Core::ELogLevel::Error)
            errors.push_back(line.content);
    return errors;
}

// ---- The raid ----

class Raid {
public:
    // The default dungeon: one level, a start room with a camp beyond it and a down passage after.
    explicit Raid(std::int32_t seed = 7, bool construct = true)
        : data(NewData()),
          manager(std::make_shared<Platform::Logic::Resources::ResourceManagerOf<Res::DataRoot>>(data)),
          proxies(std::make_shared<MetaProxies>()), content(std::make_shared<ShapedContent>()),
          dungeon(Sys::MakeShared<::Raid::DungeonInfo>())
    {
        hero = Asset<Res::Hero>("Knight");
        AddLevel(LevelShape::Chain({{ELocation::Start}, {ELocation::Rest}, {ELocation::PassageDown}}));
        if (construct)
            Construct(seed);
    }

    Raid(const Raid&) = delete;
    Raid& operator=(const Raid&) = delete;

    static std::shared_ptr<Res::DataRoot> NewData()
    {
        auto root = Sys::MakeShared<Res::DataRoot>();
        root->SetName("Config");
        root->SetGuid(Sys::Guid::NewGuid());
        return root;
    }

    void Construct(std::int32_t seed, std::string raidId = "raid")
    {
        dungeon->MaxDepth = content->DepthMax();
        root()->Construct(seed, 42, std::move(raidId), manager, proxies, dungeon, content);
        Sync();
    }

    // Folds what happened so far away (as the step after it would).
    void Sync()
    {
        world.Sync(&changes);
        changes.Clear();
    }

    std::shared_ptr<::Raid::Root> root() const { return world.Root(); }
    Tidewell::IWorld& core() const { return world.Stub(); }

    // A new asset of the raid's data, known to the resource manager.
    template <class T>
    std::shared_ptr<T> Asset(const std::string& name, std::string scriptType = {})
    {
        auto asset = Sys::MakeShared<T>();
        asset->SetName(name);
        asset->SetGuid(Sys::Guid::NewGuid());
        if constexpr (requires { asset->ScriptType; })
            asset->ScriptType = std::move(scriptType);
        if (manager)
            manager->Register(asset);
        return asset;
    }

    std::shared_ptr<Res::LevelGenerationOptions> AddLevel(LevelShape shape)
    {
        auto options = Asset<Res::LevelGenerationOptions>("Level" + std::to_string(content->options.size()));
        options->HasBuff = false;
        content->options.push_back(options);
        content->shapes.push_back(std::move(shape));
        dungeon->MaxDepth = content->DepthMax();
        return options;
    }

    // A hero's creation record: 20 health, 50 energy at most, 2 potion slots.
    ::Raid::PlayerCreationData Creation(const std::string& uid = "uid") const { return HeroCreation(hero, uid); }

    std::shared_ptr<::Raid::Player> AddPlayer(std::uint32_t team = 0,
                                               ::Raid::EPlayerFlags flags = ::Raid::EPlayerFlags::AllowDebug,
                                               const ::Raid::PlayerCreationData* cdata = nullptr,
                                               std::int32_t silver = 100, std::int32_t gold = 50,
                                               std::int32_t energy = 30)
    {
        const ::Raid::PlayerCreationData made = cdata ? *cdata : Creation();
        return root()->CreatePlayer(team, flags, made, silver, gold, energy, 0);
    }

    bool Send(const std::shared_ptr<::Raid::Player>& player, const std::shared_ptr<Tidewell::WorldCommand>& cmd)
    {
        return world.Process(player ? player->PlayerId() : 4294967295u, 0, cmd);
    }
    bool Send(std::uint32_t playerId, const std::shared_ptr<Tidewell::WorldCommand>& cmd)
    {
        return world.Process(playerId, 0, cmd);
    }

    void Step(std::int32_t count = 1)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            world.DoStep(changes);
            changes.Clear();
        }
    }

    // Every event of type E sent from now on.
    template <class E>
    std::shared_ptr<std::vector<std::shared_ptr<E>>> Listen()
    {
        auto heard = std::make_shared<std::vector<std::shared_ptr<E>>>();
        world.Stub().Post()->SubscribeAuto<E>([heard](const std::shared_ptr<E>& evt) { heard->push_back(evt); });
        return heard;
    }

    // ---- Commands ----

    static std::shared_ptr<::Raid::JoinCommand> Join(std::shared_ptr<::Raid::Location> where = nullptr,
                                                     std::shared_ptr<::Raid::Player> bot = nullptr)
    {
        auto cmd = Sys::MakeShared<::Raid::JoinCommand>();
        cmd->Where = std::move(where);
        cmd->Player = std::move(bot);
        return cmd;
    }
    static std::shared_ptr<::Raid::MoveCommand> Move(std::shared_ptr<::Raid::Location> where)
    {
        auto cmd = Sys::MakeShared<::Raid::MoveCommand>();
        cmd->Where = std::move(where);
        return cmd;
    }

    // The rooms of the first level.
    const ::Raid::LocationPtr& Room(std::size_t index, std::size_t level = 0) const
    {
        return root()->Levels().at(level)->Locations()[index];
    }

    std::shared_ptr<Res::DataRoot> data;
    std::shared_ptr<Platform::Logic::Resources::ResourceManagerOf<Res::DataRoot>> manager;
    std::shared_ptr<MetaProxies> proxies;
    std::shared_ptr<ShapedContent> content;
    std::shared_ptr<::Raid::DungeonInfo> dungeon;
    std::shared_ptr<Res::Hero> hero;
    Tidewell::World<::Raid::Root> world{0.5f, Tidewell::EWorldFlags::FullMask};
    Tidewell::WorldChanges changes;
};

} // namespace RaidWorld
