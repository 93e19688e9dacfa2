/*
 * Loads and releases assets by reference count on their operation handles. CheckAssetNeedLoad
 * sorts each reference into nothing to wait for, a running load to join, or a new load to start,
 * and the bool-returning loads build on its answer. A batch shares one collector, which the
 * completion callbacks keep alive and which settles the batch's task when the last operation
 * reports. ReleaseAsset gives back one reference at a time.
 */
#include "Platform/UI/Addressables/AddressableUtils.h"

#include "Platform/UI/Addressables/AssetHolders.h"
#include "Platform/UI/Base/ViewLifetime.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Platform::Addressables {

using Engine::AsyncOperationStatus;

// True means that handle carries an operation the caller must wait for. False leaves handle empty,
// either because the reference is null or has no valid key, or because the asset is already loaded
// and a reference on it was just taken.
bool AddressableUtils::CheckAssetNeedLoad(const AssetReferencePtr& reference, OpHandle& handle)
{
    handle = OpHandle();
    if (!reference || !reference->RuntimeKeyIsValid())
        return false;
    const OpHandle& own = reference->OperationHandle();
    if (own.IsValid()) {
        switch (own.Status()) {
        case AsyncOperationStatus::Succeeded:
            own.Acquire();
            return false;
        // The load is still running: join it with a reference of its own instead of starting
        // another.
        case AsyncOperationStatus::None:
            own.Acquire();
            handle = own;
            return true;
        case AsyncOperationStatus::Failed:
            // A failed load is retried with a load of its own; taking a reference on the failed
            // one as well would leave a reference nobody gives back.
            break;
        }
    }
    handle = reference->LoadAssetAsync();
    return true;
}

// The token is unnamed and unused, so cancelling does not stop this load. A failed load ends the
// task with false.
Sys::Task<bool> AddressableUtils::LoadAsset(AssetReferencePtr reference, Sys::CancellationToken)
{
    OpHandle handle;
    if (!CheckAssetNeedLoad(reference, handle))
        return Sys::Task<bool>::FromResult(true);
    Sys::TaskCompletionSource<bool> source;
    handle.OnCompleted(
        [source](const OpHandle& done) { source.TrySetResult(done.Status() == AsyncOperationStatus::Succeeded); });
    return source.Task();
}

Sys::Task<AssetReferencePtr> AddressableUtils::LoadAsset(const Engine::Component& view, AssetReferencePtr reference)
{
    return AssetHolder::Load(std::move(reference), UI::ViewLifetime::TokenOf(view));
}

Sys::Task<std::shared_ptr<Sys::Object>> AddressableUtils::LoadUntyped(const AssetReferencePtr& reference,
                                                                       OpHandle& handle)
{
    handle = OpHandle();
    if (!reference || !reference->RuntimeKeyIsValid())
        return Sys::Task<std::shared_ptr<Sys::Object>>::FromResult(nullptr);
    const OpHandle& own = reference->OperationHandle();
    if (own.IsValid() && own.Status() == AsyncOperationStatus::Succeeded) {
        own.Acquire();
        handle = own;
        return Sys::Task<std::shared_ptr<Sys::Object>>::FromResult(own.Result());
    }
    // The handle is set before the task ends, so the caller holds it while the load runs.
    handle = reference->LoadAssetAsync();
    Sys::TaskCompletionSource<std::shared_ptr<Sys::Object>> source;
    handle.OnCompleted([source](const OpHandle& done) { source.TrySetResult(done.Result()); });
    return source.Task();
}

Sys::Task<bool> AddressableUtils::LoadAssets(const AssetReferences& references, Sys::CancellationToken token, bool log)
{
    Sys::Stopwatch timer = Sys::Stopwatch::StartNew();
    std::vector<OpHandle> ops;
    for (const auto& reference : references) {
        OpHandle handle;
        if (CheckAssetNeedLoad(reference, handle))
            ops.push_back(handle);
    }
    // With no operations no callback would ever come, and the collector's task would never end.
    if (ops.empty())
        return Sys::Task<bool>::FromResult(true);
    // Built only after the list is complete, because the collector compares its count with the
    // list's size. The list is copied, not moved, as the loop below still walks it.
    auto collector = std::make_shared<AsyncOperationCollector>(timer, ops, std::move(token), log);
    for (const auto& op : ops)
        op.OnCompleted([collector](const OpHandle& done) { collector->OnComplete(done); });
    return collector->Task();
}

void AddressableUtils::UnloadAssets(const AssetReferences* references, bool log)
{
    if (!references)
        return;
    Sys::Stopwatch timer = Sys::Stopwatch::StartNew();
    int count = 0;
    for (const auto& reference : *references) {
        if (ReleaseAsset(reference))
            ++count;
    }
    if (count >= 1 && log)
        Core::Log::Message(Sys::Format("Assets released (count={0} time={1}ms)", count, timer.ElapsedMilliseconds()));
}

bool AddressableUtils::ReleaseAsset(const AssetReferencePtr& reference)
{
    if (!reference)
        return false;
    return reference->OperationHandle().Release();
}

AsyncOperationCollector::AsyncOperationCollector(Sys::Stopwatch& timer, std::vector<OpHandle> ops,
                                                 Sys::CancellationToken token, bool log)
    : _ops(std::move(ops)), _ct(std::move(token)), _initTime(timer.ElapsedMilliseconds()), _log(log)
{
    // The time so far is already kept as _initTime; restarting makes the logged total cover only
    // the wait for the loads, without the setup.
    timer.Restart();
    _timer = timer;
}

void AsyncOperationCollector::OnComplete(const OpHandle& handle)
{
    // Successes are counted before _counter, so whoever brings _counter to the full size sees them
    // all. With three operations the first two callbacks return early, and the third settles the
    // result: two successes out of three give false.
    if (handle.Status() == AsyncOperationStatus::Succeeded)
        _succeeded.fetch_add(1);
    const int count = _counter.fetch_add(1) + 1;
    if (count < static_cast<int>(_ops.size()))
        return;
    const int succeeded = _succeeded.load();
    if (_log)
        Core::Log::Message(Sys::Format("Assets loaded (count={0} succeeded={1} init={2}ms total={3}ms)",
                                       static_cast<int>(_ops.size()), succeeded, _initTime,
                                       _timer.ElapsedMilliseconds()));
    bool result = succeeded == static_cast<int>(_ops.size());
    // Cancellation is looked at only here, after the last operation has ended. The batch then
    // gives back its references and reports false even if every load succeeded.
    if (_ct.IsCancellationRequested()) {
        for (const auto& op : _ops)
            op.Release();
        result = false;
    }
    _src.TrySetResult(result);
}

} // namespace Platform::Addressables
