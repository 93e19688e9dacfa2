#pragma once
// The addressable catalogue: addresses (text or GUID) mapped to loaders registered by code, loads
// that complete in a later frame, shared reference-counted assets, asset groups by mask, and the
// built-in resources reached by path. Main thread only, with a running App (App::Current()).
//
// Loads and references:
// - LoadAssetAsync never completes inside the call: the operation completes in the MainQueue
//   phase of the frame `latencyFrames` after the one it started in (between frames: after the
//   last one), whatever the state of the asset. Only the first delivery of a key runs its loader;
//   with an asynchronous loader, operations due while it runs complete when it finishes.
// - Every operation holds one reference on its key from the start until it is released. All
//   operations of one key share one asset; when the last reference goes the asset is unloaded
//   (forgotten by the catalogue, `unloaded` raised) and the next load runs the loader again.
// - A failed operation keeps its reference until released; a failure is not cached beyond the
//   references that saw it.
// - Cancellation (the token) and releasing a pending operation end it at once as Failed with an
//   OperationCanceledException, release its reference and run its completion callbacks; its task
//   is cancelled. A cancel from another thread takes effect in the next MainQueue phase, before
//   any delivery of that operation.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Assets/AssetKey.h"
#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Event.h"
#include "Shared/Base/Sys/Tasks/TasksFwd.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace Engine {

namespace Detail {
struct AssetOperation;
struct AssetCatalogState;
} // namespace Detail

// A handle to one load. Copies refer to the same operation (and the same single reference).
class AssetHandle {
public:
    AssetHandle() = default;

    // False for a default handle and after Release.
    bool IsValid() const noexcept;
    bool IsDone() const noexcept;
    AsyncOperationStatus Status() const noexcept;
    // The asset once Succeeded, else null.
    std::shared_ptr<Sys::Object> Result() const;
    template <class T>
    std::shared_ptr<T> Result() const
    {
        return std::dynamic_pointer_cast<T>(Result());
    }
    // The failure once Failed, else null.
    std::exception_ptr OperationException() const;
    const AssetKey& Key() const;

    // Calls `callback` when the operation completes, or at once when it already has. Callbacks run
    // in the order added; one that throws is logged and the others still run.
    void OnCompleted(std::function<void(const AssetHandle&)> callback) const;
    // Completes with the asset, faults with the failure, or is cancelled.
    Sys::Task<std::shared_ptr<Sys::Object>> Task() const;

    // Gives the operation's reference back. A pending operation ends as cancelled. Releasing an
    // invalid handle is an InvalidOperationException.
    void Release() const;

    friend bool operator==(const AssetHandle& x, const AssetHandle& y) noexcept { return x._op == y._op; }

private:
    friend class AssetCatalog;
    friend struct Detail::AssetCatalogState;
    explicit AssetHandle(std::shared_ptr<Detail::AssetOperation> op) : _op(std::move(op)) {}
    Detail::AssetOperation& Op() const;
    std::shared_ptr<Detail::AssetOperation> _op;
};

class AssetCatalog {
public:
    // Makes the asset (a template root, a data asset, a sprite, a text); runs on the main thread at
    // the load's delivery. Null or a throw fails the load.
    using Loader = std::function<std::shared_ptr<Sys::Object>(const AssetKey&)>;
    // A loader that takes time (reading and decoding files on a worker). It is started at the
    // key's first delivery; operations due meanwhile complete when it does, on the main thread.
    // Its token fires when every reference of the key has gone before it finished.
    using AsyncLoader =
        std::function<Sys::Task<std::shared_ptr<Sys::Object>>(const AssetKey&, const Sys::CancellationToken&)>;

    AssetCatalog();
    // Ends every pending operation as cancelled (callbacks run, tasks are cancelled).
    ~AssetCatalog();
    AssetCatalog(const AssetCatalog&) = delete;
    AssetCatalog& operator=(const AssetCatalog&) = delete;

    // ---- registration ----

    // Registers (or replaces) the loader of `key`, in the groups of `groupMask`. A null loader is
    // an ArgumentNullException("loader").
    void Register(const AssetKey& key, Loader loader, std::uint32_t groupMask = 0);
    void RegisterAsync(const AssetKey& key, AsyncLoader loader, std::uint32_t groupMask = 0);
    bool IsRegistered(const AssetKey& key) const;

    // ---- loads ----

    // An unregistered key gives an operation that fails in a later frame (InvalidOperationException
    // naming the key), as a load failure does.
    AssetHandle LoadAssetAsync(const AssetKey& key);
    AssetHandle LoadAssetAsync(const AssetKey& key, const Sys::CancellationToken& token);

    // Loads every registered key whose group mask intersects `mask`, in registration order; the
    // catalogue keeps one reference of each until UnloadGroup. The handles are returned for
    // waiting; releasing them is UnloadGroup's job.
    std::vector<AssetHandle> LoadGroupAsync(std::uint32_t mask);
    // Releases the group references of every key whose mask intersects `mask`.
    void UnloadGroup(std::uint32_t mask);

    // ---- state, for tests and diagnostics ----

    // Live references on `key` (pending, done and group ones).
    int ReferenceCount(const AssetKey& key) const;
    // The loader ran and the asset is held.
    bool IsLoaded(const AssetKey& key) const;
    // Raised when an asset is unloaded (its last reference went).
    Event<const AssetKey&> unloaded;

    // ---- test knobs ----

    // Frames between a load's start and its completion; at least 1 (ArgumentOutOfRangeException
    // "frames" otherwise). Applies to loads started afterwards.
    void SetLatencyFrames(int frames);
    int latencyFrames() const noexcept;
    // While set, loads of `key` that reach their loader fail instead (InvalidOperationException).
    void SetFailure(const AssetKey& key, bool fail);

    // ---- built-in resources ----

    // Resources compiled into the program, reached synchronously by path.
    void RegisterBuiltin(std::string path, std::shared_ptr<Sys::Object> resource);
    // The resource, or null when no resource has that path.
    std::shared_ptr<Sys::Object> LoadBuiltin(const std::string& path) const;
    template <class T>
    std::shared_ptr<T> LoadBuiltin(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(LoadBuiltin(path));
    }

private:
    AssetHandle Start(const AssetKey& key, const Sys::CancellationToken* token);
    std::shared_ptr<Detail::AssetCatalogState> _state;
};

} // namespace Engine
