#pragma once
// The runtime-ordered dictionary and set in the type system: Sys::Dictionary<K, V> is
// "System.Collections.Generic.Dictionary`2", Sys::HashSet<T> is "System.Collections.Generic.HashSet`1".
// Include this header wherever TypeOf of such a container is used (a registration table with a
// dictionary field, a reader that creates dictionaries); code using it links sys_collections.

#include <cstdint>
#include <string_view>

#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Collections/HashSet.h"
#include "Shared/Base/Sys/Types/ContainerTraits.h"

namespace Sys {

template <class K, class V, class Hash, class Eq>
struct ContainerTraits<Dictionary<K, V, Hash, Eq>> {
    using C = Dictionary<K, V, Hash, Eq>;
    using Key = K;
    using Value = V;
    static constexpr ContainerKind Kind = ContainerKind::Dictionary;
    static constexpr std::string_view Definition = "System.Collections.Generic.Dictionary`2";

    static std::int32_t Count(const C& c) noexcept { return c.Count(); }
    static CountLayout CountIn() noexcept
    {
        const C probe;
        return CountLayout::StoredAt(&probe, &probe._table._count);
    }
    static void Clear(C& c) noexcept { c.Clear(); }
    template <class F>
    static void ForEach(const C& c, F&& visit)
    {
        c.ForEachEntry(visit);
    }
    static bool TryAdd(C& c, const K& key, const V& value) { return c.TryAdd(key, value); }
    static void AddAbsent(C& c, const K& key, const V& value) { c.AddAbsent(key, value); }
    static KeyValuePair<const K*, V*> CopyCompact(C& c, const C& from) { return c.CopyCompact(from); }
    static constexpr std::size_t EntryStride = C::EntryStride;
    // No vacated slot: the first entry, when there is one; false where a slot is vacated.
    static bool CompactEntries(const C& c, const K*& key, const V*& value) noexcept
    {
        const auto& table = c._table;
        if (table.Count() != table.SlotCount())
            return false;
        if (table.Count() != 0) {
            key = &table.At(0).key;
            value = &table.At(0).value;
        }
        return true;
    }
    static V* Find(C& c, const K& key) { return c.Find(key); }
    static bool Contains(const C& c, const K& key) { return c.ContainsKey(key); }
    static bool Remove(C& c, const K& key) { return c.Remove(key); }
};

template <class T, class Hash, class Eq>
struct ContainerTraits<HashSet<T, Hash, Eq>> {
    using C = HashSet<T, Hash, Eq>;
    using Element = T;
    static constexpr ContainerKind Kind = ContainerKind::HashSet;
    static constexpr std::string_view Definition = "System.Collections.Generic.HashSet`1";

    static std::int32_t Count(const C& c) noexcept { return c.Count(); }
    static CountLayout CountIn() noexcept
    {
        const C probe;
        return CountLayout::StoredAt(&probe, &probe._table._count);
    }
    static void Clear(C& c) noexcept { c.Clear(); }
    template <class F>
    static void ForEach(const C& c, F&& visit)
    {
        c.ForEach(visit);
    }
    static bool Add(C& c, const T& item) { return c.Add(item); }
    static bool Contains(const C& c, const T& item) { return c.Contains(item); }
    static bool Remove(C& c, const T& item) { return c.Remove(item); }
};

} // namespace Sys
