/*
 * Keeps two views of the subscriptions: subscribes_ changes at once and decides whether a handler
 * is known, while the item lists that a step walks catch up later. A change goes straight to its
 * layer's pending set if the layer has a collection, else it waits in changes_ until Do creates
 * one. A handler that returns false is dropped through a callback into Unsubscribe, the path
 * outside callers take too.
 */
#include "Platform/Tidewell/World/WorldUpdater.h"

#include <algorithm>
#include <cstdint>

#include "Shared/Base/Sys/Core/Assert.h"

namespace Tidewell {

// ---- one layer ----

UpdateCollection::UpdateCollection(std::int32_t layer, UnsubscribeHandler unsubscribe)
    : layer_(layer), unsubscribe_(std::move(unsubscribe))
{
}

void UpdateCollection::Change(std::uint32_t id, const UpdateHandler& func, EUpdateFuncOp op)
{
    // A repeat of the pending operation is ignored. Removing and re-adding a listed handler
    // between two updates leaves its item untouched, in its old place in the order.
    PendingChange* pending = changed_.Find(func);
    if (pending == nullptr)
        changed_.Add(func, PendingChange{id, op});
    else if (pending->Op != op)
        changed_.Remove(func);
}

void UpdateCollection::Update(float delta)
{
    if (changed_.Count() > 0) {
        for (const auto& [func, change] : changed_) {
            if (change.Op == EUpdateFuncOp::Add) {
                items_.push_back(Item{change.Id, func});
            } else {
                const auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.Func == func; });
                if (it != items_.end())
                    items_.erase(it);
            }
        }
        changed_.Clear();
    }
    // Changes made by the handlers are queued in changed_, so items_ stays as it is during the walk.
    for (const Item& item : items_) {
        // The removal is only queued here, and the item leaves at the next Update. If the handler
        // already unsubscribed itself, Unsubscribe finds no record and queues nothing.
        if (!item.Func(delta))
            unsubscribe_(item.Id, item.Func);
    }
}

// ---- the updater ----

WorldUpdater::WorldUpdater() = default;
WorldUpdater::~WorldUpdater() = default;

UpdateCollection* WorldUpdater::Find(std::int32_t layer) const noexcept
{
    if (layer < 0 || static_cast<std::size_t>(layer) >= updatesIndexed_.size())
        return nullptr;
    return updatesIndexed_[static_cast<std::size_t>(layer)].get();
}

bool WorldUpdater::Subscribe(std::uint32_t id, const UpdateHandler& func, std::int32_t layer)
{
    SYS_ASSERT(layer >= 0 && layer < RemoveFlag, "update layers are 0 to 2^30 - 1");
    Sys::Dictionary<UpdateHandler, std::int32_t>* handlers = subscribes_.Find(id);
    if (handlers == nullptr) {
        // Set together with the entry, so a clear bit proves the id has none. Ids 6 and 70 share
        // bit 6, so a set bit still needs the look-up.
        subscribedBits_ |= std::uint64_t{1} << (id & 63u);
        subscribes_.Add(id, {});
        handlers = subscribes_.Find(id);
    } else if (handlers->ContainsKey(func)) {
        return false;
    }
    handlers->Add(func, layer);
    if (UpdateCollection* collection = Find(layer))
        collection->Add(id, func);
    else
        changes_.push_back(QueuedChange{id, func, layer});
    return true;
}

bool WorldUpdater::Unsubscribe(std::uint32_t id, const UpdateHandler& func)
{
    Sys::Dictionary<UpdateHandler, std::int32_t>* handlers = subscribes_.Find(id);
    std::int32_t layer = 0;
    if (handlers == nullptr || !handlers->Remove(func, layer))
        return false;
    Remove(id, func, layer);
    return true;
}

void WorldUpdater::Remove(std::uint32_t id, const UpdateHandler& func, std::int32_t layer)
{
    if (UpdateCollection* collection = Find(layer))
        collection->Remove(id, func);
    else
        changes_.push_back(QueuedChange{id, func, layer + RemoveFlag});
}

void WorldUpdater::UnsubscribeAll(std::uint32_t id)
{
    // Asked for every object that ends, and most never subscribed: a miss makes no list to take
    // the handlers into, and most misses are told by their bit alone.
    if ((subscribedBits_ & (std::uint64_t{1} << (id & 63u))) == 0)
        return;
    Sys::Dictionary<UpdateHandler, std::int32_t>* found = subscribes_.Find(id);
    if (found == nullptr)
        return;
    // found points into subscribes_, so the handlers are moved out before the entry is erased. The
    // loop then calls Remove, since Unsubscribe would find no record.
    Sys::Dictionary<UpdateHandler, std::int32_t> handlers = std::move(*found);
    subscribes_.Remove(id);
    for (const auto& [func, layer] : handlers)
        Remove(id, func, layer);
}

UpdateCollection& WorldUpdater::CreateCollection(std::int32_t layer)
{
    // With two slots, layer 5 grows the vector to six and leaves 2 to 4 null. Growing moves the
    // unique_ptrs, not the collections, so the raw pointers in updatesSorted_ stay valid.
    if (updatesIndexed_.size() < static_cast<std::size_t>(layer) + 1)
        updatesIndexed_.resize(static_cast<std::size_t>(layer) + 1);
    auto collection = std::make_unique<UpdateCollection>(
        layer, [this](std::uint32_t id, const UpdateHandler& func) { return Unsubscribe(id, func); });
    UpdateCollection& result = *collection;
    const auto at = std::lower_bound(updatesSorted_.begin(), updatesSorted_.end(), layer,
                                     [](const UpdateCollection* c, std::int32_t l) { return c->Layer() < l; });
    updatesSorted_.insert(at, &result);
    updatesIndexed_[static_cast<std::size_t>(layer)] = std::move(collection);
    return result;
}

void WorldUpdater::Do(float stepTime)
{
    if (!changes_.empty()) {
        for (const QueuedChange& change : changes_) {
            // A queued removal from layer 3 is stored as 1073741827; masking the flag off gives 3
            // back.
            const bool removal = (change.Layer & RemoveFlag) != 0;
            const std::int32_t layer = change.Layer & ~RemoveFlag;
            UpdateCollection* collection = Find(layer);
            if (collection == nullptr)
                collection = &CreateCollection(layer);
            collection->Change(change.Id, change.Func,
                               removal ? UpdateCollection::EUpdateFuncOp::Remove : UpdateCollection::EUpdateFuncOp::Add);
        }
        changes_.clear();
    }
    // A handler's change to a higher layer that has a collection takes effect in this same step;
    // one to its own or a lower layer waits for the next.
    for (UpdateCollection* collection : updatesSorted_)
        collection->Update(stepTime);
}

} // namespace Tidewell
