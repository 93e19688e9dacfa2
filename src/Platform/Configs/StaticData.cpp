/*
 * Loads a static data set through a driver and writes one out in the same form. Loading goes from
 * the manifest to the version check, the schema check, the asset documents, the root check and
 * finally the variants, and a failed step throws before the later ones run. Exporting derives the
 * type list, hash and schema from the assets' own types, and the schema check recomputes the hash
 * from that type list.
 */
#include "Platform/Configs/StaticData.h"

#include <algorithm>
#include <unordered_set>

#include "Platform/Configs/AltData.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Configs/TypeTree.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Fs/Runtime/Driver.h"
#include "Shared/Fs/Runtime/DriverExtensions.h"

namespace Platform::Configs {

using Logic::Resources::Resource;

namespace {

// The name is taken by value so that it survives suspension, while the driver is only referenced
// and must outlive the task. A read that yields nothing gives an empty text, so callers that must
// tell absent from empty have to check the name listing.
Sys::Task<std::string> ReadText(Core::Fs::IDriver& driver, std::string name, Sys::CancellationToken token)
{
    const auto bytes = co_await Core::Fs::DriverExtensions::Read(driver, std::move(name), token);
    co_return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

} // namespace

void StaticData::ThrowRootType(const Sys::TypeInfo& expected)
{
    throw Sys::InvalidCastException("StaticData: the root asset is not a " + expected.FullName());
}

void StaticData::CheckVersion(const Manifest::ManifestData& manifest, const DataVersion& runtimeVersion)
{
    DataVersion configVersion;
    if (!DataVersion::TryParse(manifest.Version, configVersion))
        throw Sys::FormatException(std::string(Manifest::ManifestFilename) + ": Version '" + manifest.Version +
                                  "' is not a version number");
    if (!IncompatibleVersionException::AreCompatible(configVersion, runtimeVersion))
        throw IncompatibleVersionException(configVersion, runtimeVersion);
}

std::vector<const Sys::TypeInfo*> StaticData::RuntimeTypes(const Manifest::ManifestData& manifest)
{
    std::vector<const Sys::TypeInfo*> start;
    // A name the catalog does not know is skipped without an error; a resulting difference is left
    // for the hash comparison to find.
    for (const auto& name : manifest.ReferencedTypes)
        if (const auto* type = Sys::TypeCatalog::FindByName(name))
            start.push_back(type);
    return TypeTreeUtils::GetReferencedTypes(start, false);
}

// Returns quietly when the hashes agree, ignoring letter case, and otherwise logs and throws. The
// stored schema only serves to explain the mismatch and may be null.
void StaticData::CheckTypeTree(const Manifest::ManifestData& manifest, const TypeTreeData* stored, std::int32_t limit)
{
    auto types = RuntimeTypes(manifest);
    std::string text;
    auto runtimeHash = TypeTreeUtils::GetTypeTreeHash(types, text);
    if (Sys::EqualsOrdinalIgnoreCase(runtimeHash, manifest.TypeTreeHash))
        return;
    TypeTreeUtils::TypeDifferenceDescription difference;
    if (stored) {
        const auto running = TypeTreeData::CreateFromRuntimeData(types);
        difference = TypeTreeUtils::TypeFieldsInfoDiff(stored->types, running.types);
    }
    IncompatibleTypeTreeException error(manifest.TypeTreeHash, std::move(runtimeHash), std::move(difference));
    // The limit shortens only the logged description; the exception carries the difference as it
    // was computed.
    Core::Log::Error(error.Message() + "\n" + TypeTreeUtils::GetDifferenceDescription(error.Difference(), limit));
    throw error;
}

void StaticData::ApplyVariants(std::span<const std::shared_ptr<Resource>> assets,
                               const std::optional<std::vector<std::string>>& variants)
{
    // Assets of other types, and null entries, fail the cast and are passed over.
    for (const auto& asset : assets)
        if (const auto alt = std::dynamic_pointer_cast<Resources::AltData>(asset))
            alt->Apply(variants);
}

Sys::Task<StaticDataSet> StaticData::Load(std::shared_ptr<Core::Fs::IDriver> driver, const Sys::TypeInfo& rootType,
                                         StaticDataOptions options, Sys::CancellationToken token)
{
    // The type is held by address across the suspensions below, so it must outlive the load. The
    // driver is kept alive by the coroutine's own shared pointer.
    const auto* wantedRoot = &rootType;
    StaticDataSet set;
    const std::string manifestText = co_await ReadText(*driver, std::string(Manifest::ManifestFilename), token);
    set.Data = Manifest::ManifestData::Deserialize(manifestText);
    // Checked before anything else is read, so data of another major version is refused without
    // touching its schema or assets.
    CheckVersion(set.Data, options.RuntimeVersion);

    const auto names = co_await driver->GetNames(token);
    // A driver that returns no listing makes this false for every name, so such a load ends at the
    // missing root document below.
    const auto has = [&](std::string_view name) { return names && names->Contains(std::string(name)); };

    {
        auto types = RuntimeTypes(set.Data);
        std::string text;
        // Comparing here first means the stored schema is read only on a mismatch. CheckTypeTree
        // then repeats the comparison and throws, so the load does not continue past it.
        if (!Sys::EqualsOrdinalIgnoreCase(TypeTreeUtils::GetTypeTreeHash(types, text), set.Data.TypeTreeHash)) {
            std::optional<TypeTreeData> stored;
            if (has(Manifest::TypeFieldsInfoFilename))
                stored = TypeTreeData::Deserialize(
                    co_await ReadText(*driver, std::string(Manifest::TypeFieldsInfoFilename), token));
            CheckTypeTree(set.Data, stored ? &*stored : nullptr, options.DifferenceLimit);
        }
    }

    if (!has(Manifest::AssetName))
        throw Sys::FileNotFoundException("StaticData: the data set has no " + std::string(Manifest::AssetName),
                                        std::string(Manifest::AssetName));
    std::vector<std::string> documents;
    if (names)
        for (const auto& name : *names)
            if (name != Manifest::AssetName && std::string_view(name).ends_with(AssetExtension))
                documents.push_back(name);
    // Sorting makes the document order independent of the driver's listing. The root document is
    // put in front afterwards, so b.asset, Config.asset, a.asset is read as Config.asset, a.asset,
    // b.asset.
    std::sort(documents.begin(), documents.end(), Sys::OrdinalLess());
    documents.insert(documents.begin(), std::string(Manifest::AssetName));

    DataAssetReader reader(options.External);
    for (const auto& name : documents)
        reader.AddDocument(co_await ReadText(*driver, name, token), name);
    set.Assets = reader.Load();
    set.Root = reader.RootOf(Manifest::AssetName);
    // A root of a derived type is accepted; a missing root gets its own wording in the message.
    if (!set.Root || !set.Root->GetType().IsAssignableTo(*wantedRoot))
        throw Sys::InvalidCastException("StaticData: the root asset of " + std::string(Manifest::AssetName) + " is " +
                                       (set.Root ? "a " + set.Root->GetType().FullName() : std::string("missing")) +
                                       ", not a " + wantedRoot->FullName());

    // Runs last, so variants are applied only once all assets are loaded and the root has been
    // accepted.
    ApplyVariants(set.Assets, options.Variants);
    co_return set;
}

std::vector<std::pair<std::string, std::string>> StaticData::Export(const std::shared_ptr<Resource>& root,
                                                                    std::span<const std::shared_ptr<Resource>> others,
                                                                    const DataVersion& version)
{
    std::vector<std::shared_ptr<Resource>> assets{root};
    assets.insert(assets.end(), others.begin(), others.end());

    std::vector<const Sys::TypeInfo*> start;
    std::unordered_set<const Sys::TypeInfo*> seen;
    // Each type enters once, in order of first appearance, however many assets share it.
    for (const auto& asset : assets)
        if (asset && seen.insert(&asset->GetType()).second)
            start.push_back(&asset->GetType());
    const auto referenced = TypeTreeUtils::GetReferencedTypes(start, false);

    Manifest::ManifestData manifest;
    manifest.ReferencedTypes = Sys::Array<std::string>(referenced.size());
    for (std::size_t i = 0; i < referenced.size(); ++i)
        manifest.ReferencedTypes[i] = referenced[i]->FullName();
    // The hash function gets its own copy, so nothing it does to the list can affect the schema
    // built from the original below.
    auto sorted = referenced;
    std::string text;
    manifest.TypeTreeHash = TypeTreeUtils::GetTypeTreeHash(sorted, text);
    manifest.Version = version.ToString();

    return {
        {std::string(Manifest::AssetName), DataAssetWriter::WritePack(assets)},
        {std::string(Manifest::ManifestFilename), Manifest::ManifestData::Serialize(manifest)},
        {std::string(Manifest::TypeFieldsInfoFilename),
         TypeTreeData::Serialize(TypeTreeData::CreateFromRuntimeData(referenced))},
    };
}

void StaticData::ExportTo(std::string_view folder, const std::shared_ptr<Resource>& root,
                          std::span<const std::shared_ptr<Resource>> others, const DataVersion& version)
{
    // All texts are built before the folder is created, so a failure while exporting leaves the
    // disk untouched.
    const auto files = Export(root, others, version);
    Sys::Directory::CreateDirectory(folder);
    // Each file is replaced atomically on its own, but the three are not replaced as a unit: the
    // asset pack goes first, then the manifest, then the schema.
    for (const auto& [name, text] : files)
        Sys::File::WriteAllTextAtomic(Sys::Path::Combine(folder, name), text);
}

} // namespace Platform::Configs
