#pragma once
// Loads and releases whole groups of assets, each group one bit of a 32-bit mask. A group counts
// as loaded only once its whole batch succeeded; asking again for a failed group loads it again.

#include <cstdint>
#include <functional>
#include <utility>

#include "Platform/UI/Addressables/AddressableUtils.h"

namespace Platform::Addressables {

class BaseAssetLoader {
public:
    // The references of the groups whose bits are set.
    using GetAssetReferencesCallback = std::function<AssetReferences(std::uint32_t mask)>;

    BaseAssetLoader(GetAssetReferencesCallback callback, Sys::CancellationToken token = {});
    virtual ~BaseAssetLoader() = default;

    // (the batch's result, the groups this call asked for); (true, 0) when all were loaded.
    Sys::Task<std::pair<bool, std::uint32_t>> LoadAssetsInternal(std::uint32_t mask);
    // The groups released (those of `mask` that were loaded).
    std::uint32_t UnloadAssetsInternal(std::uint32_t mask);
    std::uint32_t maskLoaded() const noexcept { return _maskLoaded; }

private:
    GetAssetReferencesCallback _callback;
    Sys::CancellationToken _cancellationToken;
    std::uint32_t _maskLoaded = 0;
};

} // namespace Platform::Addressables
