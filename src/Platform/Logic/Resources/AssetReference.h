#pragma once
// A reference to an addressable engine asset (a prefab, a sprite, a panel database) that presents
// a data asset. The data layer needs of it only its identity (references compare as objects) and
// whether its asset key is empty; loaders resolve the key. Registered as
// "Platform.Logic.Resources.AssetReference".

#include <string>

#include "Shared/Base/Sys/Types/Object.h"

namespace Platform::Logic::Resources {

class AssetReference : public Sys::Object {
    SYS_OBJECT(AssetReference)

public:
    AssetReference() = default;
    explicit AssetReference(Sys::Blank b) : Object(b) {}
    explicit AssetReference(std::string assetKey) : _assetKey(std::move(assetKey)) {}

    // The key by which the asset system finds the asset.
    const std::string& AssetKey() const noexcept { return _assetKey; }
    void SetAssetKey(std::string key) { _assetKey = std::move(key); }
    bool IsKeyEmpty() const noexcept { return _assetKey.empty(); }

    std::string ToString() const override { return _assetKey; }

private:
    std::string _assetKey;
};

} // namespace Platform::Logic::Resources
