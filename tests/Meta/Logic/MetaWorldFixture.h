#pragma once
// A village profile to test the meta root and its commands in: the standard small village data,
// a world whose root is constructed for user "user" with seed 7, and helpers to send commands,
// step and read the events of the last step.
//
//     MetaTest::MetaWorld village;          // constructed, first step done
//     EXPECT_TRUE(village.Send(command));
//     village.Step();
//     auto events = village.Events<Meta::WalletChangedEvent>();

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Meta/Logic/MetaContentBuilder.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"

namespace MetaTest {

struct MetaWorld {
    explicit MetaWorld(float energyCoeff = 1.0f, std::int32_t seed = 7, MetaContentBuilder content = MetaContentBuilder::Village())
        : data(std::move(content)), managers(Meta::Resources::StaticDataManagers::Create(data.StaticRoot))
    {
        world = std::make_unique<Tidewell::World<Meta::Root>>(0.0f, Tidewell::EWorldFlags::FullMask);
        Root().Construct("user", seed, data.MetaRoot, data.MetaRoot->AllHeroes[0], energyCoeff);
        world->Sync(&changes);
    }

    Meta::Root& Root() const { return *world->Root(); }

    bool Send(const std::shared_ptr<Tidewell::WorldCommand>& command) { return world->Process(0, 0, command); }

    // One world step; the changes (and events) of this step replace those of the last.
    void Step()
    {
        changes.Clear();
        world->DoStep(&changes);
    }

    template <class E>
    std::vector<std::shared_ptr<E>> Events() const
    {
        std::vector<std::shared_ptr<E>> found;
        for (const Tidewell::Change& change : changes)
            if (auto evt = std::dynamic_pointer_cast<E>(change.Event))
                found.push_back(std::move(evt));
        return found;
    }

    MetaContentBuilder data;
    Meta::Resources::StaticDataManagers managers;
    std::unique_ptr<Tidewell::World<Meta::Root>> world;
    Tidewell::WorldChanges changes;
};

} // namespace MetaTest
