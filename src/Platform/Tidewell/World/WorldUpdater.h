#pragma once
// The per-step logic of a world: update handlers by object id and layer, run once per step layer
// by layer (ascending), within a layer in the order they were added. Every change to the handlers
// is queued and applied at a fixed point, never while handlers run, so handlers may subscribe,
// unsubscribe and destroy objects freely from inside a step.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Tidewell/World/UpdateHandler.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Tidewell {

using UnsubscribeHandler = std::function<bool(std::uint32_t id, const UpdateHandler& func)>;

// The handlers of one layer.
class UpdateCollection {
public:
    enum class EUpdateFuncOp : std::int32_t {
        Add = 1,
        Remove = 2,
    };

    struct Item {
        std::uint32_t Id = 0;
        UpdateHandler Func;
    };
    struct PendingChange {
        std::uint32_t Id = 0;
        EUpdateFuncOp Op = EUpdateFuncOp::Add;
    };

    UpdateCollection(std::int32_t layer, UnsubscribeHandler unsubscribe);

    std::int32_t Layer() const noexcept { return layer_; }
    void Add(std::uint32_t id, const UpdateHandler& func) { Change(id, func, EUpdateFuncOp::Add); }
    void Remove(std::uint32_t id, const UpdateHandler& func) { Change(id, func, EUpdateFuncOp::Remove); }
    // At most one pending change per handler: an addition and a removal not yet applied cancel out.
    void Change(std::uint32_t id, const UpdateHandler& func, EUpdateFuncOp op);
    // Applies the pending changes, then runs every handler with `delta`.
    void Update(float delta);

    const std::vector<Item>& Items() const noexcept { return items_; }
    const Sys::Dictionary<UpdateHandler, PendingChange>& Changed() const noexcept { return changed_; }

private:
    std::int32_t layer_;
    UnsubscribeHandler unsubscribe_;
    std::vector<Item> items_;
    Sys::Dictionary<UpdateHandler, PendingChange> changed_;
};

class WorldUpdater {
public:
    // Marks a queued removal in changes_; layers are 0 to RemoveFlag - 1.
    static constexpr std::int32_t RemoveFlag = 1073741824;

    struct QueuedChange {
        std::uint32_t Id = 0;
        UpdateHandler Func;
        std::int32_t Layer = 0;
    };

    WorldUpdater();
    WorldUpdater(const WorldUpdater&) = delete;
    WorldUpdater& operator=(const WorldUpdater&) = delete;
    ~WorldUpdater();

    // False when `func` is already subscribed under `id` (at any layer).
    bool Subscribe(std::uint32_t id, const UpdateHandler& func, std::int32_t layer);
    // False when `func` is not subscribed under `id`.
    bool Unsubscribe(std::uint32_t id, const UpdateHandler& func);
    void Remove(std::uint32_t id, const UpdateHandler& func, std::int32_t layer);
    // Queues the removal of every handler of `id`.
    void UnsubscribeAll(std::uint32_t id);
    // One step: creates the layers that queued changes need, then runs every layer in order.
    void Do(float stepTime);

    // Indexed by layer; null where a layer has no collection.
    const std::vector<std::unique_ptr<UpdateCollection>>& UpdatesIndexed() const noexcept { return updatesIndexed_; }
    const std::vector<UpdateCollection*>& UpdatesSorted() const noexcept { return updatesSorted_; }
    const Sys::Dictionary<std::uint32_t, Sys::Dictionary<UpdateHandler, std::int32_t>>& Subscribes() const noexcept
    {
        return subscribes_;
    }

private:
    UpdateCollection& CreateCollection(std::int32_t layer);
    UpdateCollection* Find(std::int32_t layer) const noexcept;

    std::vector<std::unique_ptr<UpdateCollection>> updatesIndexed_;
    std::vector<UpdateCollection*> updatesSorted_;
    std::vector<QueuedChange> changes_;
    Sys::Dictionary<std::uint32_t, Sys::Dictionary<UpdateHandler, std::int32_t>> subscribes_;
    // A bit for every id that has had an entry in subscribes_, by the id's low six bits (never
    // cleared): every object that ends asks UnsubscribeAll, a world has a handful of subscribers,
    // and a clear bit answers without the look-up.
    std::uint64_t subscribedBits_ = 0;
};

} // namespace Tidewell
