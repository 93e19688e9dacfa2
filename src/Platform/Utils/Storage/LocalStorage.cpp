/*
 * Keeps one table of boxed values for the whole process, and a text event whose subscriber list is
 * replaced rather than edited. The typed reads and writes go through GetInternal and SetInternal,
 * which hold the table's lock for a single lookup or assignment, so a read followed by a write is
 * two steps and another thread may act in between. The event is separate from the table: storing a
 * value notifies nobody.
 */
#include "Platform/Utils/Storage/LocalStorage.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace Platform::Utils::Storage {

namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<std::string, Sys::Box> values;
};

Table& Values()
{
    // Built on the first call, under the language's own guard, so code running during static
    // initialisation can already use the table.
    static Table table;
    return table;
}

} // namespace

LocalStorageEvent::Subscription LocalStorageEvent::Subscribe(Callback callback)
{
    // Relaxed order is enough because the counter only has to give distinct numbers; the entry
    // itself is published by the exchange on _list.
    const Subscription id = _next.fetch_add(1, std::memory_order_relaxed);
    auto current = _list.load();
    while (true) {
        // A Send may be walking the published list, so the change goes into a copy. When another
        // thread swaps first, the failed exchange reloads `current` and the copy is rebuilt from
        // it, so neither change is lost. The callback is copied, not moved, because the loop may
        // need it again.
        auto next = std::make_shared<List>(*current);
        next->push_back(Entry{id, callback});
        if (_list.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next))))
            return id;
    }
}

void LocalStorageEvent::Unsubscribe(Subscription subscription)
{
    auto current = _list.load();
    while (true) {
        auto next = std::make_shared<List>(*current);
        const auto removed =
            std::remove_if(next->begin(), next->end(), [subscription](const Entry& e) { return e.id == subscription; });
        if (removed == next->end())
            return;
        next->erase(removed, next->end());
        if (_list.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next))))
            return;
    }
}

void LocalStorageEvent::Send(const std::string& value) const
{
    // Holding the pointer keeps this list alive while callbacks subscribe or unsubscribe. One
    // removed during the send can therefore still be called by it, and one added waits for the
    // next send.
    const auto list = _list.load();
    for (const auto& entry : *list)
        entry.callback(value);
}

bool LocalStorage::GetInternal(const std::string& name, Sys::Box& value)
{
    auto& table = Values();
    std::lock_guard guard(table.lock);
    const auto it = table.values.find(name);
    if (it == table.values.end()) {
        // Clears whatever the caller's box held, so a miss can't pass for an old value.
        value = Sys::Box();
        return false;
    }
    value = it->second;
    return true;
}

void LocalStorage::SetInternal(const std::string& name, Sys::Box value)
{
    auto& table = Values();
    std::lock_guard guard(table.lock);
    table.values.insert_or_assign(name, std::move(value));
}

void LocalStorage::DeleteKey(const std::string& name)
{
    auto& table = Values();
    std::lock_guard guard(table.lock);
    table.values.erase(name);
}

Sys::Box LocalStorage::GetValue(const std::string& name)
{
    Sys::Box value;
    GetInternal(name, value);
    return value;
}

void LocalStorage::SetString(const std::string& name, std::optional<std::string> value)
{
    SetValue(name, value ? Sys::Box::From(std::move(*value)) : Sys::Box());
}

std::optional<std::string> LocalStorage::GetString(const std::string& name, std::optional<std::string> valueDefault)
{
    Sys::Box value;
    if (!GetInternal(name, value))
        return valueDefault;
    // Present without a value differs from missing: after SetString("a", nullopt), GetString("a",
    // "x") gives no value, while an unknown name gives "x".
    if (value.IsNull())
        return std::nullopt;
    return value.Get<std::string>();
}

LocalStorageEvent& LocalStorage::OnEvent()
{
    static LocalStorageEvent event;
    return event;
}

std::string LocalStorage::GetRandomString(std::int32_t length)
{
    // Checked before the cast below, which would turn -1 into an enormous size.
    if (length < 0)
        throw Sys::ArgumentOutOfRangeException("length", "Non-negative number required.");
    Sys::Random random;
    std::string text(static_cast<std::size_t>(length), '\0');
    for (auto& c : text)
        c = chars[static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(chars.size())))];
    return text;
}

} // namespace Platform::Utils::Storage
