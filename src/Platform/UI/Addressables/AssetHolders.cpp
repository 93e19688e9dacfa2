/*
 * Keeps the loaded assets that views own and gives their loads back when they are replaced,
 * removed or cleaned up. Storing a reference or handle never adds an owner, so a caller stores
 * only what it has already taken a load for. The usual path is to await AssetHolder::Load and pass
 * its result to SetValue or Add; LoadT instead yields a handle that fits AssetHandler.
 */
#include "Platform/UI/Addressables/AssetHolders.h"

#include <algorithm>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Platform::Addressables {

namespace {
const char* StatusName(Engine::AsyncOperationStatus status)
{
    switch (status) {
    case Engine::AsyncOperationStatus::None:
        return "None";
    case Engine::AsyncOperationStatus::Succeeded:
        return "Succeeded";
    case Engine::AsyncOperationStatus::Failed:
        return "Failed";
    }
    return "None";
}
} // namespace

void AssetHolder::SetValue(AssetReferencePtr reference)
{
    // Setting the held reference again must change nothing: a release here would drop the load
    // while the holder still pointed at it.
    if (reference == _asset)
        return;
    AddressableUtils::ReleaseAsset(_asset);
    _asset = std::move(reference);
}

bool AssetHolder::IsValid() const { return _asset && _asset->RuntimeKeyIsValid() && _asset->Asset() != nullptr; }

Sys::Task<AssetReferencePtr> AssetHolder::Load(AssetReferencePtr reference, Sys::CancellationToken token)
{
    Sys::Task<bool> load = AddressableUtils::LoadAsset(reference, token);
    const bool loaded = co_await load;
    co_return loaded ? reference : nullptr;
}

Sys::Task<OpHandle> AssetHolder::LoadT(AssetReferencePtr reference, Sys::CancellationToken token)
{
    if (!reference || !reference->RuntimeKeyIsValid())
        return Sys::Task<OpHandle>::FromResult(OpHandle());
    Sys::TaskCompletionSource<OpHandle> source;
    OpHandle handle = reference->LoadAssetAsync();
    // The callback owns copies of the key text, token and task source, so it needs nothing from
    // this call's frame. The token is read only at completion: cancelling midway does not end the
    // wait early.
    handle.OnCompleted([source, token, key = reference->ToString()](const OpHandle& done) {
        if (token.IsCancellationRequested()) {
            // Nobody receives the handle, so its reference is given back here.
            done.Release();
            source.TrySetCanceled();
        } else if (done.Status() == Engine::AsyncOperationStatus::Succeeded) {
            source.TrySetResult(done);
        } else {
            source.TrySetException(std::make_exception_ptr(Sys::InvalidOperationException(
                Sys::Format("Load error (asset='{0}' status={1})", key, StatusName(done.Status())))));
        }
    });
    return source.Task();
}

void AssetsHolder::Add(AssetReferencePtr reference)
{
    if (!reference)
        return;
    if (!_items)
        _items.emplace();
    _items->push_back(std::move(reference));
}

void AssetsHolder::AddRange(const AssetReferences* references)
{
    if (!references)
        return;
    if (!_items)
        _items.emplace();
    _items->insert(_items->end(), references->begin(), references->end());
}

void AssetsHolder::Remove(const AssetReferencePtr& reference)
{
    if (!reference || !_items)
        return;
    auto it = std::find(_items->begin(), _items->end(), reference);
    if (it == _items->end())
        return;
    // The argument may be a reference to the list's own entry, which erase destroys or overwrites,
    // so the release works on a copy.
    AssetReferencePtr removed = *it;
    _items->erase(it);
    AddressableUtils::ReleaseAsset(removed);
}

void AssetsHolder::Cleanup()
{
    if (!_items)
        return;
    AssetReferences items = std::move(*_items);
    // The list is emptied before the release, so OnDestroy followed by the destructor releases
    // once.
    _items.reset();
    AddressableUtils::UnloadAssets(items, false);
}

void AssetHandler::SetValue(OpHandle handle)
{
    _op.Release();
    _op = std::move(handle);
}

} // namespace Platform::Addressables
