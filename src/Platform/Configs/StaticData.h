#pragma once
// Loading a static data set through the content file system, and exporting one.
//
// A data set holds Manifest.json, StaticDataTypes.json and its data-asset documents: Config.asset
// (the root asset first, usually with every other asset in the same pack document) and any further
// "*.asset" documents. Loading reads the manifest, refuses a data set of another major version
// (IncompatibleVersionException), rebuilds the schema text from the running program's types and
// compares its hash with the manifest's (on a mismatch the stored schema explains the difference:
// an Error line, then IncompatibleTypeTreeException), reads and links the documents, and applies
// the named configuration variants of every AltData asset (or, with no names, clears every
// variant's targets). Index then puts the data into a resource manager for lookups by GUID.
//
// The schema walk starts from the types the manifest names (`ReferencedTypes`), which the export
// fills with every type reachable from the exported assets' classes, so exporter and loader hash
// the same set exactly when their types agree.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Configs/Manifest.h"
#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Core::Fs {
class IDriver;
}

namespace Platform::Configs {

struct TypeTreeData;

struct StaticDataOptions {
    // The data version this program reads; data sets of another major version are refused.
    DataVersion RuntimeVersion;
    // The variants to apply, in order; none gives the plain configuration.
    std::optional<std::vector<std::string>> Variants;
    // Entries per section of the schema difference in the mismatch log line (0: all of them).
    std::int32_t DifferenceLimit = 20;
    // Where references that the data set does not hold are looked up (may be null).
    const Logic::Resources::IResourceManager* External = nullptr;
};

struct StaticDataSet {
    Manifest::ManifestData Data;
    std::shared_ptr<Logic::Resources::Resource> Root;
    // Every asset read, in document order (Config.asset first, its root first).
    std::vector<std::shared_ptr<Logic::Resources::Resource>> Assets;
};

class StaticData {
public:
    StaticData() = delete;

    // The extension of data-asset documents.
    static constexpr std::string_view AssetExtension = ".asset";

    // Loads the data set the driver shows. The root asset must be a rootType (Sys::InvalidCastException
    // otherwise). Failures: the driver's (a missing file), Sys::FormatException and
    // DataAssetFormatException for malformed files, IncompatibleVersionException,
    // IncompatibleTypeTreeException, and the AltException of a variant that cannot be applied.
    static Sys::Task<StaticDataSet> Load(std::shared_ptr<Core::Fs::IDriver> driver, const Sys::TypeInfo& rootType,
                                        StaticDataOptions options, Sys::CancellationToken token);

    // IncompatibleVersionException unless the manifest's version suits the program's; a manifest
    // version that is no version number is an Sys::FormatException.
    static void CheckVersion(const Manifest::ManifestData& manifest, const DataVersion& runtimeVersion);
    // The running program's types for the manifest: those reachable from the types it names.
    static std::vector<const Sys::TypeInfo*> RuntimeTypes(const Manifest::ManifestData& manifest);
    // Compares the schema hashes. On a mismatch: the difference against the stored schema (none
    // when there is no stored schema) is logged as an Error with at most `limit` entries per
    // section, and IncompatibleTypeTreeException is thrown.
    static void CheckTypeTree(const Manifest::ManifestData& manifest, const TypeTreeData* stored, std::int32_t limit);
    // Applies the variants to every AltData asset among `assets`.
    static void ApplyVariants(std::span<const std::shared_ptr<Logic::Resources::Resource>> assets,
                              const std::optional<std::vector<std::string>>& variants);

    // A resource manager over the set's root, with every other asset of the set indexed as well.
    template <class T>
    static std::shared_ptr<Logic::Resources::ResourceManagerOf<T>> Index(const StaticDataSet& set)
    {
        auto root = std::dynamic_pointer_cast<T>(set.Root);
        if (!root)
            ThrowRootType(Sys::TypeOf<T>());
        auto manager = std::make_shared<Logic::Resources::ResourceManagerOf<T>>(std::move(root));
        for (const auto& asset : set.Assets)
            manager->AddResource(asset);
        return manager;
    }

    // The files of a data set with the root and the other assets, by file name: Config.asset (one
    // pack, root first), Manifest.json and StaticDataTypes.json.
    static std::vector<std::pair<std::string, std::string>> Export(
        const std::shared_ptr<Logic::Resources::Resource>& root,
        std::span<const std::shared_ptr<Logic::Resources::Resource>> others, const DataVersion& version);
    // Export written into a folder, each file atomically.
    static void ExportTo(std::string_view folder, const std::shared_ptr<Logic::Resources::Resource>& root,
                         std::span<const std::shared_ptr<Logic::Resources::Resource>> others, const DataVersion& version);

private:
    [[noreturn]] static void ThrowRootType(const Sys::TypeInfo& expected);
};

} // namespace Platform::Configs
