#pragma once
// A small builder for raid content made in code: tests state the assets they need, with fixed
// GUIDs so that written documents are stable, and get back a linked graph either directly or
// through the data-asset format (write the pack, read it back) when the test is about the files.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace ContentTest {

template <class T>
Sys::Array<T> ArrayOf(std::vector<T> items)
{
    Sys::Array<T> result(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        result[i] = std::move(items[i]);
    return result;
}

// The fixed GUID of fixture number `id`: its 32 hex digits, so documents read back the same.
inline std::string GuidText(std::uint32_t id)
{
    char text[33];
    std::snprintf(text, sizeof text, "%032x", static_cast<unsigned>(id));
    return text;
}

inline std::shared_ptr<Common::ScriptVars> Vars(std::vector<std::shared_ptr<Common::ScriptVar>> variables)
{
    return Sys::MakeShared<Common::ScriptVars>(ArrayOf(std::move(variables)));
}

// Collects assets in order; the first one added is the pack's root.
class ContentBuilder {
public:
    // A new asset named `name` with the GUID of `id`, kept for the pack.
    template <class T>
    std::shared_ptr<T> Add(const std::string& name, std::uint32_t id)
    {
        auto asset = Sys::MakeShared<T>();
        asset->SetName(name);
        asset->SetGuid(GuidText(id));
        _assets.push_back(asset);
        return asset;
    }

    // The raid root, named "Config" as a data set's root document is.
    std::shared_ptr<Raid::Resources::DataRoot> Root(std::uint32_t id = 1)
    {
        return Add<Raid::Resources::DataRoot>("Config", id);
    }

    // A card with its script, cost and variables.
    std::shared_ptr<Raid::Resources::Card> Card(const std::string& name, std::uint32_t id, Raid::Resources::ECardType type,
                                                std::string energyCost, std::string scriptType,
                                                std::vector<std::shared_ptr<Common::ScriptVar>> variables = {})
    {
        auto card = Add<Raid::Resources::Card>(name, id);
        card->Type = type;
        card->EnergyCost = std::move(energyCost);
        card->ScriptType = std::move(scriptType);
        if (!variables.empty())
            card->Variables = Vars(std::move(variables));
        return card;
    }

    // One use of a creature: the intent shown and the abilities it applies, each with its own
    // variables.
    static std::shared_ptr<Raid::Resources::CreatureAbilityEntry> Use(
        Raid::Resources::EIntent intent, Raid::Resources::ETarget target,
        std::vector<std::pair<std::shared_ptr<Raid::Resources::Ability>, std::vector<std::shared_ptr<Common::ScriptVar>>>>
            apply)
    {
        auto entry = Sys::MakeShared<Raid::Resources::CreatureAbilityEntry>();
        entry->Intent = intent;
        entry->Target = target;
        std::vector<std::shared_ptr<Raid::Resources::CreatureAbility>> uses;
        for (auto& [ability, variables] : apply) {
            auto use = Sys::MakeShared<Raid::Resources::CreatureAbility>();
            use->Ability = ability;
            if (!variables.empty())
                use->Variables = Vars(std::move(variables));
            uses.push_back(std::move(use));
        }
        entry->Apply = ArrayOf(std::move(uses));
        return entry;
    }

    const std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>>& Assets() const noexcept { return _assets; }

    // The pack document of every asset, root first.
    std::string WritePack() const { return Platform::Configs::DataAssetWriter::WritePack(_assets); }

    // The assets as a loader sees them: written and read back (a fresh graph).
    std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>> RoundTrip(const std::string& source = "fixture.asset") const
    {
        return Platform::Configs::DataAssetReader::Read(WritePack(), source);
    }

private:
    std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>> _assets;
};

} // namespace ContentTest
