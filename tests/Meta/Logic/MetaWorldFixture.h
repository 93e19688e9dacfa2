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
#include <functional>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include "Meta/Logic/MetaContentBuilder.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/MetaRegistry.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

namespace MetaTest {

// The Error and Warning lines the log captured since its last Clear.
inline std::vector<std::string> ProblemLines()
{
    std::vector<std::string> lines;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        if (line.level == Core::ELogLevel::Error || line.level == Core::ELogLevel::Warning)
            lines.push_back(line.content);
    return lines;
}

// In a saved profile's text: the first empty list ("v":[]) after `field` gets the values.
inline void FillList(std::string& text, const std::string& field, const std::string& values)
{
    const auto at = text.find("\"" + field + "\":");
    ASSERT_NE(at, std::string::npos) << field;
    const auto empty = text.find("\"v\":[]", at);
    ASSERT_NE(empty, std::string::npos) << field;
    text.replace(empty, 6, "\"v\":[" + values + "]");
}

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

    // The profile saved in its JSON form, the document edited, and loaded into a new world bound
    // to the same data, as a stored profile of an older version would be.
    std::unique_ptr<Tidewell::World<Meta::Root>> Reload(const std::function<void(std::string&)>& edit = {}) const
    {
        const auto& registry = Meta::Registry::Instance();
        const auto document =
            Tidewell::Json::WorldSerializerHelpersJson::SerializeRoot(*world, registry, managers.All.get(), nullptr);
        std::string text(document.begin(), document.end());
        if (edit)
            edit(text);
        return Tidewell::Json::WorldSerializerHelpersJson::LoadRoot<Meta::Root>(
            registry, managers.All.get(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
            [this](const std::shared_ptr<Tidewell::WorldRootObject>& r) {
                auto meta = std::static_pointer_cast<Meta::Root>(r);
                meta->ConstructNoGenerate(data.MetaRoot);
                meta->RegisterCommands();
            },
            Meta::Registry::Options(), false);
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
