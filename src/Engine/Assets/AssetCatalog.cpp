/*
 * Runs asset loads from request to unload. Start creates an operation, takes a reference on its
 * key and posts a delivery that reposts itself until the due frame. Deliver then serves the
 * operation from the key's shared entry, running the loader if nothing is there yet or queueing
 * behind one that is still running. Complete and Finish settle the operation, its task and its
 * callbacks, and dropping the last reference erases the entry. Operations, posts and loader
 * continuations point to the state weakly, so whatever arrives after the catalogue is gone finds
 * nothing to act on.
 */
#include "Engine/Assets/AssetCatalog.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Engine/Core/Debug.h"
#include "Engine/Runtime/App.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/MainDispatcher.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace Engine {

namespace Detail {

// One load, shared by all copies of its handle. Queued deliveries and the pending list only hold
// it weakly. Its reference on the key goes back through Release or Cancel, not through the
// destruction of handles.
struct AssetOperation {
    std::weak_ptr<AssetCatalogState> catalog;
    AssetKey key;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    bool done = false;
    // Set once the reference has been given back. A load that completed and was then released has
    // `done` and `released` set; a cancelled one has all three flags.
    bool released = false;
    bool canceled = false;
    std::shared_ptr<Sys::Object> result;
    std::exception_ptr error;
    std::vector<std::function<void(const AssetHandle&)>> callbacks;
    // Made on demand, so a failure nobody awaits is not reported as an unobserved task failure.
    std::unique_ptr<Sys::TaskCompletionSource<std::shared_ptr<Sys::Object>>> completion;
    Sys::CancellationToken token;
    Sys::CancellationTokenRegistration registration;
    // The first frame whose count allows delivery.
    std::int64_t dueFrame = 0;
};

// The catalogue's state, apart from AssetCatalog so that operations can watch it through weak
// pointers. An entry exists for a key exactly while references on it are held.
struct AssetCatalogState : std::enable_shared_from_this<AssetCatalogState> {
    struct Registration {
        AssetCatalog::Loader loader;
        AssetCatalog::AsyncLoader asyncLoader;
        std::uint32_t mask = 0;
    };
    struct Entry {
        int references = 0;
        bool loaded = false;
        std::shared_ptr<Sys::Object> asset;
        std::exception_ptr error; // the failure the current references saw
        // An asynchronous loader is running; `waiting` are the operations due meanwhile.
        bool loading = false;
        // Tells one run of an asynchronous loader from an earlier run for the same key. If run 1
        // is abandoned and the key is loaded again as run 2, the late result of run 1 no longer
        // matches and is ignored.
        std::uint64_t generation = 0;
        std::shared_ptr<Sys::CancellationTokenSource> cancel;
        std::vector<std::shared_ptr<AssetOperation>> waiting;
    };

    // Used to raise `unloaded`; null once the catalogue is being destroyed.
    AssetCatalog* owner = nullptr;
    std::unordered_map<AssetKey, Registration> loaders;
    std::vector<AssetKey> order; // registration order, for groups
    std::unordered_map<AssetKey, Entry> entries;
    std::unordered_set<AssetKey> failing;
    std::unordered_map<std::string, std::shared_ptr<Sys::Object>> builtins;
    // The references the catalogue itself keeps for loaded groups, one handle per key and
    // LoadGroupAsync call.
    std::vector<AssetHandle> groupHandles;
    // Operations that may still be pending, so that the catalogue's end can end them too.
    std::vector<std::weak_ptr<AssetOperation>> pending;
    // Size of `pending` at which Track next sweeps it.
    std::size_t pruneAt = 64;
    int latency = 1;
    std::uint64_t nextGeneration = 0;

    void Track(const std::shared_ptr<AssetOperation>& op)
    {
        // Sweeping at a doubling threshold keeps the cost per load small. With 64 operations of
        // which 50 are still pending, the next sweep comes at max(64, 100) = 100; with 10 left it
        // comes at 64 again.
        if (pending.size() >= pruneAt) {
            std::erase_if(pending, [](const std::weak_ptr<AssetOperation>& weak) {
                auto alive = weak.lock();
                return !alive || alive->done;
            });
            pruneAt = std::max<std::size_t>(64, pending.size() * 2);
        }
        pending.push_back(op);
    }

    // The first reference creates the entry, empty and not loaded.
    void AddReference(const AssetKey& key) { ++entries[key].references; }

    // Gives one reference back and, at zero, forgets the key. The entry is erased before the
    // loader is cancelled or `unloaded` is raised, so code called from either sees the key as not
    // loaded and may start a fresh load.
    void DropReference(const AssetKey& key)
    {
        auto it = entries.find(key);
        SYS_ASSERT(it != entries.end() && it->second.references > 0, "asset reference count out of step");
        if (--it->second.references > 0)
            return;
        // Read before the entry goes. A key whose load failed or never finished raises no
        // `unloaded`.
        const bool wasLoaded = it->second.loaded;
        // Moved out first: an asset's own teardown may reach back into the catalogue.
        auto asset = std::move(it->second.asset);
        auto cancel = std::move(it->second.cancel);
        entries.erase(it);
        if (cancel) {
            // Nobody wants the result any more; the loader's completion finds no entry and is dropped.
            try {
                cancel->Cancel();
            }
            catch (...) {
                Debug::LogException(std::current_exception(), "Cancelling the load of '" + key.ToString() + "'");
            }
        }
        if (wasLoaded && owner)
            owner->unloaded.Invoke(key);
    }

    // Settles an operation whose status, result and error are already set: first the task, then
    // the callbacks in the order they were added.
    static void Finish(const std::shared_ptr<AssetOperation>& op)
    {
        // Set before any callback runs, so that an OnCompleted call made from inside one is
        // answered at once instead of being added to a list that is no longer read.
        op->done = true;
        op->registration = {};
        if (op->completion) {
            if (op->status == AsyncOperationStatus::Succeeded)
                op->completion->TrySetResult(op->result);
            else if (op->canceled)
                op->completion->TrySetCanceled();
            else
                op->completion->TrySetException(op->error);
        }
        // Emptying the list also breaks a cycle: a callback that captured a handle would otherwise
        // keep its own operation alive.
        auto callbacks = std::move(op->callbacks);
        op->callbacks.clear();
        const AssetHandle handle(op);
        for (auto& callback : callbacks) {
            try {
                callback(handle);
            }
            catch (...) {
                Debug::LogException(std::current_exception(), "Asset completion callback of '" + op->key.ToString() + "'");
            }
        }
    }

    // Ends a pending operation as cancelled and gives its reference back.
    void Cancel(const std::shared_ptr<AssetOperation>& op)
    {
        // Makes a repeated cancel harmless, for example when the token fires after the handle was
        // released.
        if (op->done || op->released)
            return;
        op->registration.Detach(); // may be running inside that very callback
        // The flags are set before DropReference, which can run foreign code through the loader's
        // token or `unloaded`. If that code comes back to this operation, the check above stops a
        // second drop.
        op->released = true;
        op->canceled = true;
        op->status = AsyncOperationStatus::Failed;
        op->error = std::make_exception_ptr(Sys::OperationCanceledException());
        // Dropped before Finish, so the completion callbacks already see the lower reference
        // count.
        DropReference(op->key);
        Finish(op);
    }

    void Deliver(const std::shared_ptr<AssetOperation>& op)
    {
        if (op->done || op->released)
            return;
        // Besides a token cancelled before the load began, this catches one cancelled on another
        // thread whose posted cancel has not run yet.
        if (op->token.IsCancellationRequested()) {
            Cancel(op);
            return;
        }
        // The operation's own reference guarantees that the entry exists, so this lookup inserts
        // nothing.
        auto& entry = entries[op->key];
        if (entry.loading) {
            entry.waiting.push_back(op);
            return;
        }
        // Only an entry with neither asset nor error needs its loader. Of two loads of one key,
        // the first delivered runs the loader and the second gets the same asset, or the same
        // failure, while the entry lives.
        if (!entry.loaded && !entry.error) {
            auto registration = loaders.find(op->key);
            // An asynchronous key marked as failing skips this branch on purpose: RunLoader
            // reports the injected failure before it would touch the synchronous loader, which is
            // empty for such a key.
            if (registration != loaders.end() && registration->second.asyncLoader && !failing.contains(op->key)) {
                // Queued before the loader starts. A loader that finishes synchronously empties
                // `waiting` within StartAsync, and an operation added later would never complete.
                entry.waiting.push_back(op);
                StartAsync(op->key, entry, registration->second.asyncLoader);
                return;
            }
            RunLoader(op->key, entry);
        }
        Complete(op, entry.asset, entry.error);
    }

    // `asset` and `error` may refer into the entry. They are copied into the operation before
    // Finish runs callbacks that could erase that entry, and must not be read afterwards.
    static void Complete(const std::shared_ptr<AssetOperation>& op, const std::shared_ptr<Sys::Object>& asset,
                         const std::exception_ptr& error)
    {
        if (op->done || op->released)
            return;
        if (asset) {
            op->status = AsyncOperationStatus::Succeeded;
            op->result = asset;
        }
        else {
            op->status = AsyncOperationStatus::Failed;
            op->error = error;
        }
        Finish(op);
    }

    // Takes the loader by value, because the loader may replace its own registration while it
    // runs.
    void StartAsync(const AssetKey& key, Entry& entry, AssetCatalog::AsyncLoader loader)
    {
        using Result = std::shared_ptr<Sys::Object>;
        entry.loading = true;
        const std::uint64_t generation = entry.generation = ++nextGeneration;
        // Kept in the entry so that dropping the last reference can stop the loader.
        entry.cancel = std::make_shared<Sys::CancellationTokenSource>();
        Sys::Task<Result> task;
        try {
            task = loader(key, entry.cancel->Token());
        }
        catch (...) {
            // A loader that throws instead of returning a task becomes a faulted task, so both
            // kinds of failure take the path through AsyncFinished.
            task = Sys::Task<Result>::FromException(std::current_exception());
        }
        std::weak_ptr<AssetCatalogState> weak = shared_from_this();
        // May run at once (a loader that finished synchronously); `entry` is not used after this.
        task.OnCompleted([weak, key, generation, task] {
            if (auto state = weak.lock())
                state->AsyncFinished(key, generation, task);
        });
    }

    void AsyncFinished(const AssetKey& key, std::uint64_t generation, const Sys::Task<std::shared_ptr<Sys::Object>>& task)
    {
        auto it = entries.find(key);
        // Drops results nobody waits for: the entry was erased, or was erased and created again by
        // a newer load with another generation.
        if (it == entries.end() || !it->second.loading || it->second.generation != generation)
            return;
        auto& entry = it->second;
        entry.loading = false;
        // The loader is finished, so a later unload has nothing to cancel.
        entry.cancel.reset();
        try {
            entry.asset = task.GetResult(); // completed: this does not block
            if (!entry.asset)
                entry.error = std::make_exception_ptr(
                    Sys::InvalidOperationException("The loader of the asset '" + key.ToString() + "' gave no asset."));
        }
        catch (...) {
            entry.asset.reset();
            entry.error = std::current_exception();
        }
        entry.loaded = entry.asset != nullptr;
        // Copies: a completion callback may release references and so erase the entry.
        const auto asset = entry.asset;
        const auto error = entry.error;
        const auto waiting = std::move(entry.waiting);
        entry.waiting.clear();
        // Operations cancelled while they waited are still in this list; Complete skips them.
        for (const auto& op : waiting)
            Complete(op, asset, error);
    }

    // Runs a synchronous loader and leaves either an asset or an error in the entry. It does not
    // throw for an unknown key or a failing loader, so the failure reaches the operation at its
    // delivery.
    void RunLoader(const AssetKey& key, Entry& entry)
    {
        auto registration = loaders.find(key);
        if (registration == loaders.end()) {
            entry.error = std::make_exception_ptr(
                Sys::InvalidOperationException("No asset is registered under the key '" + key.ToString() + "'."));
            return;
        }
        if (failing.contains(key)) {
            entry.error = std::make_exception_ptr(
                Sys::InvalidOperationException("Loading the asset '" + key.ToString() + "' failed (injected failure)."));
            return;
        }
        // Copied: the loader may register or replace loaders.
        auto loader = registration->second.loader;
        std::shared_ptr<Sys::Object> asset;
        try {
            asset = loader(key);
        }
        catch (...) {
            entry.error = std::current_exception();
            return;
        }
        // `entry` is still good: the table keeps element addresses, and the delivering operation's
        // reference keeps the entry in it.
        if (!asset) {
            entry.error = std::make_exception_ptr(
                Sys::InvalidOperationException("The loader of the asset '" + key.ToString() + "' gave no asset."));
            return;
        }
        entry.asset = std::move(asset);
        entry.loaded = true;
    }
};

namespace {

// Runs `op`'s delivery in the MainQueue phase of its due frame. The check repeats once a frame, so
// a post made in a phase before MainQueue does not complete within the same frame.
void ScheduleDelivery(const std::weak_ptr<AssetOperation>& weak)
{
    // With a latency of 1, a load started in frame 10 is due in frame 11: a check that runs in
    // frame 10 posts itself again and the next one delivers.
    App::Current().Post([weak] {
        auto op = weak.lock();
        // Ends the chain of posts for an operation that was cancelled or that nobody holds any
        // more.
        if (!op || op->done || op->released)
            return;
        App* app = App::TryCurrent();
        if (!app)
            return;
        if (app->time().frameCount < op->dueFrame) {
            ScheduleDelivery(weak);
            return;
        }
        if (auto catalog = op->catalog.lock())
            catalog->Deliver(op);
    });
}

} // namespace

} // namespace Detail

using Detail::AssetCatalogState;
using Detail::AssetOperation;

// ---- AssetHandle ----

AssetOperation& AssetHandle::Op() const
{
    // Rejects only a default handle. A released one still passes, so Key keeps working on it, and
    // Release makes its own check.
    if (!_op)
        throw Sys::InvalidOperationException("Attempting to use an invalid operation handle.");
    return *_op;
}

// These queries accept a default handle and answer false, None or null for it. After Release the
// status stays as it was, while the result is gone.
bool AssetHandle::IsValid() const noexcept { return _op && !_op->released; }
bool AssetHandle::IsDone() const noexcept { return _op && _op->done; }
AsyncOperationStatus AssetHandle::Status() const noexcept { return _op ? _op->status : AsyncOperationStatus::None; }
std::shared_ptr<Sys::Object> AssetHandle::Result() const { return _op ? _op->result : nullptr; }
std::exception_ptr AssetHandle::OperationException() const { return _op ? _op->error : nullptr; }
const AssetKey& AssetHandle::Key() const { return Op().key; }

void AssetHandle::OnCompleted(std::function<void(const AssetHandle&)> callback) const
{
    if (!callback)
        throw Sys::ArgumentNullException("callback");
    auto& op = Op();
    if (!op.done) {
        op.callbacks.push_back(std::move(callback));
        return;
    }
    // Runs inside this call, so an exception reaches the caller here, whereas Finish logs those of
    // queued callbacks.
    callback(*this);
}

Sys::Task<std::shared_ptr<Sys::Object>> AssetHandle::Task() const
{
    using Result = std::shared_ptr<Sys::Object>;
    auto& op = Op();
    // A finished operation needs no completion source; its outcome is turned straight into a
    // completed task.
    if (op.done) {
        if (op.status == AsyncOperationStatus::Succeeded)
            return Sys::Task<Result>::FromResult(op.result);
        if (op.canceled)
            return Sys::Task<Result>::FromCanceled();
        return Sys::Task<Result>::FromException(op.error);
    }
    // Later calls share this source, which Finish settles.
    if (!op.completion)
        op.completion = std::make_unique<Sys::TaskCompletionSource<Result>>();
    return op.completion->Task();
}

void AssetHandle::Release() const
{
    auto& op = Op();
    // Copies of a handle share the one reference, so releasing a second copy also ends up here.
    if (op.released)
        throw Sys::InvalidOperationException("Attempting to use an invalid operation handle.");
    auto catalog = op.catalog.lock();
    if (!op.done) {
        if (catalog) {
            // Cancel marks the operation released, drops the reference and runs the callbacks.
            catalog->Cancel(_op);
            return;
        }
        op.released = true;
        return;
    }
    op.released = true;
    // A released handle lets go of the asset too, so that unloading really frees it.
    op.result.reset();
    if (catalog)
        catalog->DropReference(op.key);
}

// ---- AssetCatalog ----

AssetCatalog::AssetCatalog() : _state(std::make_shared<AssetCatalogState>())
{
    _state->owner = this;
}

AssetCatalog::~AssetCatalog()
{
    // Cleared first, so that the references dropped below no longer raise `unloaded` on a
    // catalogue under destruction.
    _state->owner = nullptr;
    _state->groupHandles.clear();
    // A load that could never complete would leave its awaiters suspended for good.
    auto pending = std::move(_state->pending);
    // The list was moved out because cancelling runs callbacks, and one that starts a load would
    // add to the list being walked. Operations that are already done keep their outcome, as Cancel
    // ignores them.
    for (auto& weak : pending) {
        if (auto op = weak.lock())
            _state->Cancel(op);
    }
}

void AssetCatalog::Register(const AssetKey& key, Loader loader, std::uint32_t groupMask)
{
    if (!loader)
        throw Sys::ArgumentNullException("loader");
    // Replacing a loader keeps the key's place in the registration order. An asset already held
    // stays in use until its last reference goes.
    auto [it, added] = _state->loaders.try_emplace(key);
    // Overwrites both loader slots, so a key has either a synchronous or an asynchronous loader,
    // whichever was registered last.
    it->second = {std::move(loader), {}, groupMask};
    if (added)
        _state->order.push_back(key);
}

void AssetCatalog::RegisterAsync(const AssetKey& key, AsyncLoader loader, std::uint32_t groupMask)
{
    if (!loader)
        throw Sys::ArgumentNullException("loader");
    auto [it, added] = _state->loaders.try_emplace(key);
    it->second = {{}, std::move(loader), groupMask};
    if (added)
        _state->order.push_back(key);
}

bool AssetCatalog::IsRegistered(const AssetKey& key) const { return _state->loaders.contains(key); }

AssetHandle AssetCatalog::LoadAssetAsync(const AssetKey& key) { return Start(key, nullptr); }

AssetHandle AssetCatalog::LoadAssetAsync(const AssetKey& key, const Sys::CancellationToken& token)
{
    return Start(key, &token);
}

AssetHandle AssetCatalog::Start(const AssetKey& key, const Sys::CancellationToken* token)
{
    App& app = App::Current();
    SYS_ASSERT(app.Dispatcher().IsOwnerThread(), "assets are loaded on the main thread");
    auto op = std::make_shared<AssetOperation>();
    op->catalog = _state;
    op->key = key;
    // Between frames the last frame is over, so the next one already counts as one frame later.
    op->dueFrame = app.time().frameCount + _state->latency;
    // Taken at once rather than at delivery, so pending loads count as references and keep an
    // asset that is already loaded from being unloaded meanwhile.
    _state->AddReference(key);
    _state->Track(op);
    // Neither the token's callback nor the queued delivery should keep an operation alive that
    // nobody holds.
    std::weak_ptr<AssetOperation> weak = op;
    if (token && token->CanBeCanceled()) {
        op->token = *token;
        // An already cancelled token is seen at delivery, so the call that starts a load never
        // completes it.
        if (!token->IsCancellationRequested()) {
            Sys::MainDispatcher* dispatcher = &app.Dispatcher();
            op->registration = token->Register([weak, dispatcher] {
                auto cancel = [weak] {
                    auto target = weak.lock();
                    if (!target)
                        return;
                    if (auto catalog = target->catalog.lock())
                        catalog->Cancel(target);
                };
                // The catalogue's state has no lock, so a cancel raised on another thread is
                // posted to the main thread.
                if (dispatcher->IsOwnerThread())
                    cancel();
                else
                    dispatcher->Post(cancel);
            });
        }
    }
    Detail::ScheduleDelivery(weak);
    return AssetHandle(std::move(op));
}

std::vector<AssetHandle> AssetCatalog::LoadGroupAsync(std::uint32_t mask)
{
    std::vector<AssetHandle> handles;
    const auto keys = _state->order;
    for (const auto& key : keys) {
        auto it = _state->loaders.find(key);
        // One common bit is enough: a key with mask 6 is loaded for mask 4, since 6 & 4 = 4. A key
        // registered with mask 0 belongs to no group.
        if (it == _state->loaders.end() || (it->second.mask & mask) == 0)
            continue;
        handles.push_back(Start(key, nullptr));
        // A copy of the returned handle, sharing its single reference. Loading a group twice takes
        // two references per key, and UnloadGroup returns both.
        _state->groupHandles.push_back(handles.back());
    }
    return handles;
}

void AssetCatalog::UnloadGroup(std::uint32_t mask)
{
    // Collected first and released afterwards, because a release can run callbacks and `unloaded`
    // handlers that load or unload groups and so change the held list.
    std::vector<AssetHandle> release;
    auto& held = _state->groupHandles;
    for (auto it = held.begin(); it != held.end();) {
        auto loader = _state->loaders.find(it->Key());
        // The mask is the one registered now, which can differ from the one the key had when the
        // group was loaded.
        const std::uint32_t keyMask = loader == _state->loaders.end() ? 0 : loader->second.mask;
        if ((keyMask & mask) != 0) {
            release.push_back(*it);
            it = held.erase(it);
        }
        else {
            ++it;
        }
    }
    for (auto& handle : release) {
        // The caller may already have released its copy, and a second Release would throw.
        if (handle.IsValid())
            handle.Release();
    }
}

int AssetCatalog::ReferenceCount(const AssetKey& key) const
{
    auto it = _state->entries.find(key);
    return it == _state->entries.end() ? 0 : it->second.references;
}

bool AssetCatalog::IsLoaded(const AssetKey& key) const
{
    auto it = _state->entries.find(key);
    // False while the load is pending and also after it failed, although references exist in both
    // cases.
    return it != _state->entries.end() && it->second.loaded;
}

void AssetCatalog::SetLatencyFrames(int frames)
{
    if (frames < 1)
        throw Sys::ArgumentOutOfRangeException("frames", "A load completes at least one frame after it starts.");
    _state->latency = frames;
}

int AssetCatalog::latencyFrames() const noexcept { return _state->latency; }

void AssetCatalog::SetFailure(const AssetKey& key, bool fail)
{
    // Looked up at delivery, so it also affects loads already started but not yet due. An asset
    // that is loaded, or an asynchronous loader already running, is not touched.
    if (fail)
        _state->failing.insert(key);
    else
        _state->failing.erase(key);
}

void AssetCatalog::RegisterBuiltin(std::string path, std::shared_ptr<Sys::Object> resource)
{
    if (!resource)
        throw Sys::ArgumentNullException("resource");
    // Registering a path again replaces its resource. Built-ins are outside the reference counts
    // and are held until replaced or until the state goes.
    _state->builtins[std::move(path)] = std::move(resource);
}

std::shared_ptr<Sys::Object> AssetCatalog::LoadBuiltin(const std::string& path) const
{
    auto it = _state->builtins.find(path);
    return it == _state->builtins.end() ? nullptr : it->second;
}

} // namespace Engine
