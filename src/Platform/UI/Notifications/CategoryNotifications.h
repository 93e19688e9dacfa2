#pragma once
// The bookkeeping behind the red dots: a category holds, per item, how many things the item has
// now (actual) and how many of them the player has seen (viewed); a dot shows the difference. The
// category keeps running sums over its items and tells its listeners when an item's difference
// or the total difference changes.

#include <cstdint>
#include <functional>
#include <string>

#include "Engine/Core/Event.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Time/Guid.h"

namespace Platform::UI {

struct ItemInfo {
    std::int32_t Actual = 0;
    std::int32_t Viewed = 0;
    // The number a dot shows; never stored.
    std::int32_t Difference() const noexcept;
};

class ICategoryNotifications {
public:
    using TotalChangedCallback = std::function<void(std::int32_t total)>;
    using ItemChangedCallback = std::function<void(const Sys::Guid& item, std::int32_t difference)>;
    using ListenerId = std::uint64_t;
    using ItemMap = Sys::Dictionary<Sys::Guid, ItemInfo>;

    virtual ~ICategoryNotifications() = default;

    virtual const std::string& Name() const noexcept = 0;
    virtual ListenerId AddTotalChanged(TotalChangedCallback callback) = 0;
    virtual void RemoveTotalChanged(ListenerId id) = 0;
    virtual ListenerId AddItemChanged(ItemChangedCallback callback) = 0;
    virtual void RemoveItemChanged(ListenerId id) = 0;
    // Sets the item's actual count and keeps what was seen (a new item starts at 0 and 0).
    virtual void SetCountForItem(const Sys::Guid& item, std::int32_t value) = 0;
    // Everything the item has counts as seen (a new item is entered with 0 and 0).
    virtual void MarkItemViewed(const Sys::Guid& item) = 0;
    // Everything counts as seen, without item callbacks.
    virtual void MarkTotalViewed() = 0;
    // These two leave the total and the listeners alone, and tell nobody.
    virtual void ClearItems() = 0;
    virtual void RemoveItem(const Sys::Guid& item) = 0;
    virtual ItemInfo& Total() noexcept = 0;
    virtual const ItemMap& Items() const noexcept = 0;
};

class CategoryNotifications final : public ICategoryNotifications {
public:
    // The total starts as the sums over `items`.
    explicit CategoryNotifications(std::string name, ItemMap items = {});

    const std::string& Name() const noexcept override { return _name; }
    ListenerId AddTotalChanged(TotalChangedCallback callback) override;
    void RemoveTotalChanged(ListenerId id) override;
    ListenerId AddItemChanged(ItemChangedCallback callback) override;
    void RemoveItemChanged(ListenerId id) override;
    void SetCountForItem(const Sys::Guid& item, std::int32_t value) override;
    void MarkItemViewed(const Sys::Guid& item) override;
    void MarkTotalViewed() override;
    void ClearItems() override;
    void RemoveItem(const Sys::Guid& item) override;
    ItemInfo& Total() noexcept override { return _total; }
    const ItemMap& Items() const noexcept override { return _items; }

private:
    void SetCount(const Sys::Guid& item, ItemInfo info, std::int32_t actual, std::int32_t viewed);

    std::string _name;
    ItemMap _items;
    ItemInfo _total;
    Engine::Event<std::int32_t> OnTotalChanged;
    Engine::Event<const Sys::Guid&, std::int32_t> OnItemChanged;
};

} // namespace Platform::UI
