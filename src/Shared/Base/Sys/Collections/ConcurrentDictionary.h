#pragma once
// A map for caches shared between threads (formula trees, type names, layers). It is never
// enumerated, so it keeps no order. Values are handed out as copies: a reference into the map
// would not survive another thread's removal. Factories run outside the lock, as the runtime's do:
// two threads that miss the same key at once may both build a value, and both get the one that
// was stored first. A factory may therefore use the map itself without deadlocking.

#include <concepts>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace Sys {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class ConcurrentDictionary {
public:
    ConcurrentDictionary() = default;
    ConcurrentDictionary(const ConcurrentDictionary&) = delete;
    ConcurrentDictionary& operator=(const ConcurrentDictionary&) = delete;

    std::int32_t Count() const
    {
        std::shared_lock lock(_lock);
        return static_cast<std::int32_t>(_map.size());
    }
    bool IsEmpty() const { return Count() == 0; }

    bool ContainsKey(const K& key) const
    {
        std::shared_lock lock(_lock);
        return _map.find(key) != _map.end();
    }

    bool TryGetValue(const K& key, V& value) const
    {
        std::shared_lock lock(_lock);
        const auto it = _map.find(key);
        if (it == _map.end())
            return false;
        value = it->second;
        return true;
    }

    bool TryAdd(K key, V value)
    {
        std::unique_lock lock(_lock);
        return _map.try_emplace(std::move(key), std::move(value)).second;
    }

    // The indexer's setter: adds or replaces.
    void Set(K key, V value)
    {
        std::unique_lock lock(_lock);
        _map.insert_or_assign(std::move(key), std::move(value));
    }

    // The stored value, storing `value` first when the key is absent.
    V GetOrAdd(K key, V value)
    {
        std::unique_lock lock(_lock);
        return _map.try_emplace(std::move(key), std::move(value)).first->second;
    }

    // The stored value; `factory(key)` builds one when the key is absent.
    template <class Factory>
        requires std::invocable<Factory&, const K&> && (!std::convertible_to<Factory, V>)
    V GetOrAdd(const K& key, Factory&& factory)
    {
        if (auto found = Get(key))
            return std::move(*found);
        V made = std::invoke(factory, key);
        std::unique_lock lock(_lock);
        return _map.try_emplace(key, std::move(made)).first->second;
    }

    // Replaces the value only while it still equals `comparisonValue`.
    bool TryUpdate(const K& key, V newValue, const V& comparisonValue)
    {
        std::unique_lock lock(_lock);
        const auto it = _map.find(key);
        if (it == _map.end() || !(it->second == comparisonValue))
            return false;
        it->second = std::move(newValue);
        return true;
    }

    // Adds `addFactory(key)` or replaces the value with `updateFactory(key, old)`; returns the
    // value stored. The update is retried when another thread changed the value meanwhile.
    template <class AddFactory, class UpdateFactory>
        requires std::invocable<AddFactory&, const K&> && std::invocable<UpdateFactory&, const K&, const V&>
    V AddOrUpdate(const K& key, AddFactory&& addFactory, UpdateFactory&& updateFactory)
    {
        for (;;) {
            if (auto old = Get(key)) {
                V updated = std::invoke(updateFactory, key, std::as_const(*old));
                if (TryUpdate(key, updated, *old))
                    return updated;
            } else {
                V added = std::invoke(addFactory, key);
                if (TryAdd(key, added))
                    return added;
            }
        }
    }

    template <class UpdateFactory>
        requires std::invocable<UpdateFactory&, const K&, const V&>
    V AddOrUpdate(const K& key, V addValue, UpdateFactory&& updateFactory)
    {
        return AddOrUpdate(
            key, [&addValue](const K&) { return addValue; }, std::forward<UpdateFactory>(updateFactory));
    }

    // Moves the removed value into `value`.
    bool TryRemove(const K& key, V& value)
    {
        std::unique_lock lock(_lock);
        const auto it = _map.find(key);
        if (it == _map.end())
            return false;
        value = std::move(it->second);
        _map.erase(it);
        return true;
    }

    bool TryRemove(const K& key)
    {
        std::unique_lock lock(_lock);
        return _map.erase(key) != 0;
    }

    void Clear()
    {
        std::unique_lock lock(_lock);
        _map.clear();
    }

private:
    std::optional<V> Get(const K& key) const
    {
        std::shared_lock lock(_lock);
        const auto it = _map.find(key);
        if (it == _map.end())
            return std::nullopt;
        return it->second;
    }

    mutable std::shared_mutex _lock;
    std::unordered_map<K, V, Hash, Eq> _map;
};

} // namespace Sys
