#pragma once
// A view of a parent manager with another root: the raid and meta sub-roots of the static data
// are presented this way over the one index of the whole static data, so a lookup by GUID covers
// all of it whichever manager is asked. Every operation, AddResource included, forwards to the
// parent unchanged.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Logic/Resources/IResourceManager.h"

namespace Platform::Logic::Resources {

template <class T>
class SubResourceManager : public IResourceManagerOf<T> {
public:
    SubResourceManager(std::shared_ptr<IResourceManager> parent, std::shared_ptr<T> subRoot)
        : _parentManager(std::move(parent)), _root(std::move(subRoot))
    {
    }

    const std::shared_ptr<T>& Root() const override { return _root; }
    const std::shared_ptr<IResourceManager>& Parent() const noexcept { return _parentManager; }

    std::shared_ptr<Resource> GetResource(const Sys::Guid& guid, const Sys::TypeInfo& type) const override
    {
        return _parentManager->GetResource(guid, type);
    }
    std::optional<std::string> GetResourceName(const Sys::Guid& guid) const override
    {
        return _parentManager->GetResourceName(guid);
    }
    std::optional<AssetReferenceSequence> GetAssetReferences(const std::shared_ptr<Resource>& resource,
                                                             ResourceAssetMask mask) const override
    {
        return _parentManager->GetAssetReferences(resource, mask);
    }
    AssetReferenceSequence GetAssetReferences(ResourceAssetMask mask) const override
    {
        return _parentManager->GetAssetReferences(mask);
    }
    void AddResource(const std::shared_ptr<Resource>& resource) override { _parentManager->AddResource(resource); }
    std::shared_ptr<Resource> GetResourceByName(std::string_view name, const Sys::TypeInfo& type) const override
    {
        return _parentManager->GetResourceByName(name, type);
    }
    using IResourceManager::GetResource;
    using IResourceManager::GetResourceByName;

private:
    std::shared_ptr<IResourceManager> _parentManager;
    std::shared_ptr<T> _root;
};

} // namespace Platform::Logic::Resources
