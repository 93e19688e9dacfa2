#pragma once
// The converter of the oldest stored profile form: major 22 saved the village in the binary world
// form. `Do` reads such bytes into a world of the old classes (OldWorld.h) and writes that world
// out again in the JSON world form, each object under the type id of the current class the
// override table names, so the result is a major-22 JSON profile for the upgrade chain.
//
//     Meta22::ProfileConverter::Init(Meta::ProfileConverter::TypeOverrides());
//     std::vector<std::uint8_t> json = Meta22::ProfileConverter::Do(storedBytes);
//
// Data references need no static data: every GUID resolves to a placeholder asset carrying that
// GUID (FakeResourceManager), so the JSON holds exactly the GUIDs the old profile held.
//
// The stored bytes come from storage or the cloud and are read as hostile input: the binary
// reader checks every length and count against what remains, and bytes that are not such a
// profile fail with Sys::InvalidOperationException "world" after the reader's log lines.
//
// `Init` and `Do` keep their state in one process-wide place, as the meta client expects; a lock
// makes conversions on several threads run one at a time, each with the state its own `Init` set.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Logic/Resources/IResourceManager.h"

namespace Meta22 {

// Old class -> the full type name it is read and written as.
using TypeOverrideTable = std::unordered_map<const Sys::TypeInfo*, std::string>;

class ProfileConverter {
public:
    ProfileConverter() = delete;

    // The placeholder static data of a conversion.
    class FakeResourceManager final : public Platform::Logic::Resources::IResourceManager {
    public:
        // The asset made for this GUID before, else a new blank asset of `type` named by the GUID's
        // hyphenated text and carrying the GUID (kept for the next call). Null for a type that is
        // no data asset or cannot be made blank.
        std::shared_ptr<Platform::Logic::Resources::Resource> GetResource(const Sys::Guid& guid,
                                                                          const Sys::TypeInfo& type) const override;
        // The GUID's hyphenated text.
        std::optional<std::string> GetResourceName(const Sys::Guid& guid) const override;
        // None, none, nothing and nothing.
        std::optional<Platform::Logic::Resources::AssetReferenceSequence> GetAssetReferences(
            const std::shared_ptr<Platform::Logic::Resources::Resource>& resource,
            Platform::Logic::Resources::ResourceAssetMask mask) const override;
        Platform::Logic::Resources::AssetReferenceSequence GetAssetReferences(
            Platform::Logic::Resources::ResourceAssetMask mask) const override;
        void AddResource(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) override;
        std::shared_ptr<Platform::Logic::Resources::Resource> GetResourceByName(std::string_view name,
                                                                                const Sys::TypeInfo& type) const override;

    private:
        mutable std::mutex _lock;
        mutable std::map<Sys::Guid, std::shared_ptr<Platform::Logic::Resources::Resource>> _resources;
    };

    // The major element of the old root's version.
    static constexpr std::int32_t Major = 22;

    // Keeps the table, sets the reader options, builds the old world's type registry with the
    // overridden type ids and a new placeholder resource manager; replaces the previous state.
    static void Init(TypeOverrideTable typeOverrides);
    // The CRC of the table's name for the type when it has a row, else of the type's own name,
    // under the table the last Init kept.
    static std::uint32_t ComputeOverridenTypeCrc(const Sys::TypeInfo& type);
    // The stored binary profile as a JSON profile of the same major. Sys::InvalidOperationException
    // "world" when the bytes hold no old world, "Init" before the first Init; every failure is
    // logged as an Error and passed on.
    static std::vector<std::uint8_t> Do(std::span<const std::uint8_t> contentMeta);

private:
    struct State;
    static std::uint32_t ComputeOverridenTypeCrc(const State& state, const Sys::TypeInfo& type);
    static State& Current();
    static std::mutex& Lock();
};

} // namespace Meta22

namespace Meta {

// The meta client's side of the conversion.
class ProfileConverter {
public:
    ProfileConverter() = delete;

    // Each old class with the current class it becomes: by that class's full type name, except the
    // two shop data rows, which are fixed texts.
    static const Meta22::TypeOverrideTable& TypeOverrides();
    // Init with TypeOverrides, then Do: the conversion the upgrade chain calls for the oldest major.
    static std::vector<std::uint8_t> Convert(std::span<const std::uint8_t> content);
};

} // namespace Meta
