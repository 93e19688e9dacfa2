#pragma once
// The one rule of addressable assets: every load that succeeds or joins a running load takes one
// reference, and its owner gives it back exactly once; the asset unloads with its last reference.
// Loads that fail are false or null results, never exceptions. Main thread only.

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/UI/Addressables/AssetReference.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace Engine {
class Component;
}

namespace Platform::Addressables {

using AssetReferences = std::vector<AssetReferencePtr>;

class AddressableUtils {
public:
    AddressableUtils() = delete;

    // Whether the caller has to wait for a load; takes one reference whenever the asset is loaded
    // or loading. `handle` is the load to wait for (invalid when false).
    static bool CheckAssetNeedLoad(const AssetReferencePtr& reference, OpHandle& handle);
    // True when nothing had to be loaded or the load succeeded. The load always runs to its end.
    static Sys::Task<bool> LoadAsset(AssetReferencePtr reference, Sys::CancellationToken token = {});
    // AssetHolder::Load with the token that `view`'s destruction cancels.
    static Sys::Task<AssetReferencePtr> LoadAsset(const Engine::Component& view, AssetReferencePtr reference);
    // The typed asset (null on failure or for a null or invalid reference); `handle` is the load
    // the caller owns (invalid when nothing was taken).
    template <class T>
    static Sys::Task<std::shared_ptr<T>> LoadAsset(const AssetReferencePtr& reference, OpHandle& handle);
    // True when every load that had to run succeeded. A cancelled batch releases the loads it
    // waited for and gives false.
    static Sys::Task<bool> LoadAssets(const AssetReferences& references, Sys::CancellationToken token = {},
                                      bool log = false);
    static void UnloadAssets(const AssetReferences* references, bool log = false);
    static void UnloadAssets(const AssetReferences& references, bool log = false) { UnloadAssets(&references, log); }
    // Releases the reference's own load once; false for a null reference or an invalid handle.
    static bool ReleaseAsset(const AssetReferencePtr& reference);
    static bool UnloadAsset(const AssetReferencePtr& reference) { return ReleaseAsset(reference); }
    static bool Release(OpHandle& handle) { return handle.Release(); }

private:
    static Sys::Task<std::shared_ptr<Sys::Object>> LoadUntyped(const AssetReferencePtr& reference, OpHandle& handle);
};

// Waits for a batch of loads: the last completion decides the batch's result.
class AsyncOperationCollector : public std::enable_shared_from_this<AsyncOperationCollector> {
public:
    AsyncOperationCollector(Sys::Stopwatch& timer, std::vector<OpHandle> ops, Sys::CancellationToken token, bool log);
    Sys::Task<bool> Task() const { return _src.Task(); }
    void OnComplete(const OpHandle& handle);

private:
    std::atomic<int> _counter{0};
    std::atomic<int> _succeeded{0};
    Sys::TaskCompletionSource<bool> _src;
    Sys::Stopwatch _timer;
    std::vector<OpHandle> _ops;
    Sys::CancellationToken _ct;
    std::int64_t _initTime;
    bool _log;
};

template <class T>
Sys::Task<std::shared_ptr<T>> AddressableUtils::LoadAsset(const AssetReferencePtr& reference, OpHandle& handle)
{
    auto untyped = LoadUntyped(reference, handle);
    std::shared_ptr<Sys::Object> loaded = co_await untyped;
    co_return std::dynamic_pointer_cast<T>(loaded);
}

} // namespace Platform::Addressables
