#include "Platform/Utils/Storage/LocalStorage.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "Shared/Base/Rt/Core/Exceptions.h"
#include "Shared/Base/Rt/Random/Random.h"

namespace Platform::Utils::Storage {

namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<std::string, Rt::Box> values;
};

Table& Values()
{
    static Table table;
    return table;
}

} // namespace

LocalStorageEvent::Subscription LocalStorageEvent::Subscribe(Callback callback)
{
    const Subscription id = _next.fetch_add(1, std::memory_order_relaxed);
    auto current = _list.load();
    while (true) {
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
    const auto list = _list.load();
    for (const auto& entry : *list)
        entry.callback(value);
}

bool LocalStorage::GetInternal(const std::string& name, Rt::Box& value)
{
    auto& table = Values();
    std::lock_guard guard(table.lock);
    const auto it = table.values.find(name);
    if (it == table.values.end()) {
        value = Rt::Box();
        return false;
    }
    value = it->second;
    return true;
}

void LocalStorage::SetInternal(const std::string& name, Rt::Box value)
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

Rt::Box LocalStorage::GetValue(const std::string& name)
{
    Rt::Box value;
    GetInternal(name, value);
    return value;
}

void LocalStorage::SetString(const std::string& name, std::optional<std::string> value)
{
    SetValue(name, value ? Rt::Box::From(std::move(*value)) : Rt::Box());
}

std::optional<std::string> LocalStorage::GetString(const std::string& name, std::optional<std::string> valueDefault)
{
    Rt::Box value;
    if (!GetInternal(name, value))
        return valueDefault;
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
    if (length < 0)
        throw Rt::ArgumentOutOfRangeException("length", "Non-negative number required.");
    Rt::Random random;
    std::string text(static_cast<std::size_t>(length), '\0');
    for (auto& c : text)
        c = chars[static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(chars.size())))];
    return text;
}

} // namespace Platform::Utils::Storage
