#pragma once
// A reference to one addressable asset, as views and data hold it: the asset's key, the load
// operation that the reference itself started, and the asset once that load succeeded. References
// are identities (owners compare them as objects); share them through std::shared_ptr.

#include <memory>
#include <string>

#include "Engine/Assets/AssetKey.h"
#include "Platform/UI/Addressables/OpHandle.h"

namespace Platform::Addressables {

class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(Engine::AssetKey key) : _key(std::move(key)) {}
    static std::shared_ptr<AssetReference> Make(Engine::AssetKey key)
    {
        return std::make_shared<AssetReference>(std::move(key));
    }

    const Engine::AssetKey& RuntimeKey() const noexcept { return _key; }
    // False for an empty address, an empty GUID or an address with control characters.
    bool RuntimeKeyIsValid() const noexcept;

    // The handle of the last load started through this reference (invalid before).
    const OpHandle& OperationHandle() const noexcept { return _operation; }
    bool IsValid() const noexcept { return _operation.IsValid(); }
    // The loaded asset, or null while nothing is loaded.
    std::shared_ptr<Sys::Object> Asset() const { return _operation.Result(); }

    // Starts a load of the asset from the current catalogue (CatalogScope) and keeps its handle as
    // this reference's own; the caller owns the handle's one reference.
    OpHandle LoadAssetAsync();

    std::string ToString() const { return _key.ToString(); }

private:
    Engine::AssetKey _key;
    OpHandle _operation;
};

using AssetReferencePtr = std::shared_ptr<AssetReference>;

} // namespace Platform::Addressables
