/*
 * Turns group masks into batches of loads and releases, and records the loaded groups in one mask.
 * The callback must name the same reference objects for a group both times, since a release goes
 * through the reference's own handle.
 */
#include "Platform/UI/Addressables/BaseAssetLoader.h"

namespace Platform::Addressables {

BaseAssetLoader::BaseAssetLoader(GetAssetReferencesCallback callback, Sys::CancellationToken token)
    : _callback(std::move(callback)), _cancellationToken(std::move(token))
{
}

Sys::Task<std::pair<bool, std::uint32_t>> BaseAssetLoader::LoadAssetsInternal(std::uint32_t mask)
{
    // Only missing groups are loaded: mask 0b0111 with 0b0010 already loaded asks for 0b0101.
    const std::uint32_t wanted = mask & ~_maskLoaded;
    if (wanted == 0)
        co_return std::pair<bool, std::uint32_t>{true, 0};
    AssetReferences references = _callback(wanted);
    Sys::Task<bool> load = AddressableUtils::LoadAssets(references, _cancellationToken, true);
    const bool loaded = co_await load;
    if (loaded)
        _maskLoaded |= wanted;
    co_return std::pair<bool, std::uint32_t>{loaded, wanted};
}

std::uint32_t BaseAssetLoader::UnloadAssetsInternal(std::uint32_t mask)
{
    const std::uint32_t cut = mask & _maskLoaded;
    AssetReferences references = _callback(cut);
    AddressableUtils::UnloadAssets(references, true);
    _maskLoaded &= ~cut;
    return cut;
}

} // namespace Platform::Addressables
