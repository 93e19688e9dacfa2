#pragma once
// The resource index. `ResourceManagerOf<T>(root)` walks a root data asset (ResourceProcessor) and
// indexes every resource reachable from it by GUID and by asset name, with the asset references
// each needs; resources outside the root's graph join later through AddResource. A failing walk
// fails the construction (or AddResource, which then keeps what it had).
//
// The runtime calls the generic manager ResourceManager<T>; C++ cannot give a class and a class
// template one name, so it is `ResourceManagerOf<T>` here. A plain ResourceManager is only ever
// built as part of one.
//
// Built and extended on one thread; lookups from other threads (the battle predictor's worker)
// must not overlap with AddResource. No operation takes a lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Logic/Resources/IResourceManager.h"
#include "Platform/Logic/Resources/Manager/ResourceProcessor.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Platform::Logic::Resources {

class ResourceManager : public virtual IResourceManager {
public:
    std::shared_ptr<Resource> GetResource(const Sys::Guid& guid, const Sys::TypeInfo& type) const override;
    std::optional<std::string> GetResourceName(const Sys::Guid& guid) const override;
    std::optional<AssetReferenceSequence> GetAssetReferences(const std::shared_ptr<Resource>& resource,
                                                             ResourceAssetMask mask) const override;
    AssetReferenceSequence GetAssetReferences(ResourceAssetMask mask) const override;
    // Nothing when the resource's GUID is already registered (even if its graph holds new
    // resources); otherwise walks it and registers each GUID not yet known, and takes over the
    // reference list of each resource that has none yet.
    void AddResource(const std::shared_ptr<Resource>& resource) override;
    std::shared_ptr<Resource> GetResourceByName(std::string_view name, const Sys::TypeInfo& type) const override;
    using IResourceManager::GetResource;
    using IResourceManager::GetResourceByName;

    // Registers the resource under its GUID and asset name without walking it.
    void Register(const std::shared_ptr<Resource>& resource);
    // Registers (resource, name) under the GUID and the name (the GUID's "D" text when the name is
    // none). A GUID already present is an Sys::ArgumentException.
    void AddResource(const Sys::Guid& guid, const std::shared_ptr<Resource>& resource, std::optional<std::string> name);
    // Appends the resource to the name's list.
    void RegisterName(const std::string& name, const std::shared_ptr<Resource>& resource);
    // Runs the walk from the root and returns the walker with its results.
    static std::unique_ptr<ResourceProcessor> AddResourceInternal(const std::shared_ptr<Resource>& root);

protected:
    ResourceManager() = default;
    // Walks the root and takes over the walk's tables.
    void Build(const std::shared_ptr<Resource>& root);

private:
    using ResourceEntry = ResourceProcessor::ResourceEntry;

    // A GUID's resource by its two 64-bit halves, open addressed: every asset read of a replica
    // asks once, and the table's own probe compares a GUID field by field. Holds what _resources
    // holds, minus null resources (which answer null either way).
    struct GuidSlot {
        std::uint64_t Low = 0;
        std::uint64_t High = 0;
        std::shared_ptr<Resource> Item; // null: a free slot
    };
    // Room for one more resource in the index, then its entry (which needs no allocation).
    void MakeIndexRoom();
    void IndexResource(const Sys::Guid& guid, const std::shared_ptr<Resource>& resource) noexcept;
    void GrowIndex();

    Sys::Dictionary<Sys::Guid, ResourceEntry> _resources;
    std::vector<GuidSlot> _byGuid; // empty or a power of two long, at most half used
    std::size_t _byGuidCount = 0;
    Sys::Dictionary<std::string, std::vector<std::shared_ptr<Resource>>> _resourcesByName;
    Sys::Dictionary<std::shared_ptr<Resource>, AssetReferenceList> _assetReferences;
};

template <class T>
class ResourceManagerOf : public ResourceManager, public IResourceManagerOf<T> {
public:
    explicit ResourceManagerOf(std::shared_ptr<T> root) : _root(std::move(root)) { Build(_root); }

    const std::shared_ptr<T>& Root() const override { return _root; }

    using ResourceManager::AddResource;
    using ResourceManager::GetResource;
    using ResourceManager::GetResourceByName;
    using ResourceManager::GetAssetReferences;
    using ResourceManager::GetResourceName;

private:
    std::shared_ptr<T> _root;
};

} // namespace Platform::Logic::Resources
