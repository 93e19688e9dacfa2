#pragma once
// A keyed map that enumerates the way the managed runtime's dictionary does: in slot order, where
// a new entry takes the most recently vacated slot, otherwise it is appended (see SlotTable.h).
// The order never depends on hash values, so equal histories give equal orders on every machine.
//
// Enumeration yields KeyValuePair<const K&, V&> by value: bind it with `auto` or `const auto&`
//     for (const auto& [key, value] : dict) ...      // or: for (auto kv : dict) kv.Value = ...;
// Changing the dictionary's entries during an enumeration (Add, Set, Remove, Clear) is a
// programmer error: the next step of the enumeration throws Sys::InvalidOperationException.
// Assigning through the yielded value reference is fine.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Collections/SlotTable.h"

namespace Sys {

template <class K, class V>
struct KeyValuePair {
    K Key;
    V Value;
};

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class Dictionary {
    struct Entry {
        K key;
        V value;
        template <class KA, class... VA>
        explicit Entry(KA&& k, VA&&... v) noexcept(
            std::is_nothrow_constructible_v<K, KA&&> && std::is_nothrow_constructible_v<V, VA&&...>)
            : key(std::forward<KA>(k)), value(std::forward<VA>(v)...)
        {
        }
    };
    struct KeyOfEntry {
        static const K& Get(const Entry& e) noexcept { return e.key; }
    };
    using Table = Detail::SlotTable<Entry, K, KeyOfEntry, Hash, Eq, false>;
    // A small key is passed by value, so that a caller in line need not keep it in memory.
    using KeyArg = std::conditional_t<std::is_trivially_copyable_v<K> && sizeof(K) <= sizeof(void*), K, const K&>;
    template <class A>
    [[gnu::noinline]] void AddAbsentGrowing(KeyArg key, A&& value)
    {
        _table.InsertNew(_table.HashOf(key), key, std::forward<A>(value));
    }
    static constexpr bool TextKeyed = std::is_same_v<K, std::string> && std::is_same_v<Hash, std::hash<std::string>> &&
                                      std::is_same_v<Eq, std::equal_to<std::string>>;

public:
    template <bool Const>
    class Iterator {
        using TablePtr = std::conditional_t<Const, const Table*, Table*>;
        using ValueRef = std::conditional_t<Const, const V&, V&>;

    public:
        using value_type = KeyValuePair<const K&, ValueRef>;
        using reference = value_type;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::forward_iterator_tag;

        struct Arrow {
            value_type pair;
            const value_type* operator->() const noexcept { return &pair; }
        };

        Iterator() = default;
        Iterator(TablePtr table, std::int32_t index) : _table(table), _index(index), _version(table->Version()) {}
        // A mutable iterator converts to a read-only one.
        template <bool OtherConst>
            requires(Const && !OtherConst)
        Iterator(const Iterator<OtherConst>& other)
            : _table(other._table), _index(other._index), _version(other._version)
        {
        }

        reference operator*() const
        {
            Check();
            auto& entry = _table->At(_index);
            return {entry.key, entry.value};
        }
        Arrow operator->() const { return Arrow{**this}; }

        Iterator& operator++()
        {
            Check();
            _index = _table->NextUsed(_index + 1);
            return *this;
        }
        Iterator operator++(int)
        {
            auto old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const noexcept { return _index == other._index; }

        // The key of the current entry (for views that yield plain references).
        const K& KeyRef() const
        {
            Check();
            return _table->At(_index).key;
        }
        ValueRef ValueOf() const
        {
            Check();
            return _table->At(_index).value;
        }

    private:
        friend class Iterator<true>;
        void Check() const
        {
            if (_table->Version() != _version)
                Detail::ThrowCollectionModified();
        }

        TablePtr _table = nullptr;
        std::int32_t _index = 0;
        std::uint32_t _version = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    // The keys in enumeration order, as plain references.
    class KeyCollection {
    public:
        class iterator {
        public:
            using value_type = K;
            using reference = const K&;
            using difference_type = std::ptrdiff_t;
            using iterator_category = std::forward_iterator_tag;
            iterator() = default;
            explicit iterator(Iterator<true> it) : _it(it) {}
            const K& operator*() const { return _it.KeyRef(); }
            const K* operator->() const { return &_it.KeyRef(); }
            iterator& operator++()
            {
                ++_it;
                return *this;
            }
            iterator operator++(int)
            {
                auto old = *this;
                ++_it;
                return old;
            }
            bool operator==(const iterator& other) const noexcept { return _it == other._it; }

        private:
            Iterator<true> _it;
        };
        using const_iterator = iterator;

        explicit KeyCollection(const Dictionary* owner) noexcept : _owner(owner) {}
        iterator begin() const { return iterator(_owner->begin()); }
        iterator end() const { return iterator(_owner->end()); }
        std::int32_t Count() const noexcept { return _owner->Count(); }
        std::vector<K> ToVector() const { return {begin(), end()}; }

    private:
        const Dictionary* _owner;
    };

    // The values in enumeration order; writable through a mutable dictionary.
    template <bool Const>
    class ValueCollectionT {
        using Owner = std::conditional_t<Const, const Dictionary*, Dictionary*>;
        using Base = Iterator<Const>;
        using Ref = std::conditional_t<Const, const V&, V&>;

    public:
        class iterator {
        public:
            using value_type = V;
            using reference = Ref;
            using difference_type = std::ptrdiff_t;
            using iterator_category = std::forward_iterator_tag;
            iterator() = default;
            explicit iterator(Base it) : _it(it) {}
            Ref operator*() const { return _it.ValueOf(); }
            auto* operator->() const { return &_it.ValueOf(); }
            iterator& operator++()
            {
                ++_it;
                return *this;
            }
            iterator operator++(int)
            {
                auto old = *this;
                ++_it;
                return old;
            }
            bool operator==(const iterator& other) const noexcept { return _it == other._it; }

        private:
            Base _it;
        };
        using const_iterator = iterator;

        explicit ValueCollectionT(Owner owner) noexcept : _owner(owner) {}
        iterator begin() const { return iterator(_owner->begin()); }
        iterator end() const { return iterator(_owner->end()); }
        std::int32_t Count() const noexcept { return _owner->Count(); }
        std::vector<V> ToVector() const { return {begin(), end()}; }

    private:
        Owner _owner;
    };
    using ValueCollection = ValueCollectionT<false>;
    using ConstValueCollection = ValueCollectionT<true>;

    Dictionary() = default;
    explicit Dictionary(std::int32_t capacity) { EnsureCapacity(capacity); }
    // Adds the pairs in order; a repeated key throws as Add does.
    Dictionary(std::initializer_list<std::pair<K, V>> items)
    {
        EnsureCapacity(static_cast<std::int32_t>(items.size()));
        for (const auto& [key, value] : items)
            Add(key, value);
    }

    // Copies are exact replicas, vacated slots included, so a copy grows in the same order as its
    // source would. Compacted() is the runtime's copying constructor instead.
    Dictionary(const Dictionary&) = default;
    Dictionary(Dictionary&&) noexcept = default;
    Dictionary& operator=(const Dictionary&) = default;
    Dictionary& operator=(Dictionary&&) noexcept = default;

    // The entries in enumeration order in a new dictionary without vacated slots.
    Dictionary Compacted() const
    {
        Dictionary copy(Count());
        for (auto i = _table.NextUsed(0); i < _table.SlotCount(); i = _table.NextUsed(i + 1)) {
            const auto& entry = _table.At(i);
            copy._table.InsertNew(_table.HashOf(entry.key), entry.key, entry.value);
        }
        return copy;
    }

    std::int32_t Count() const noexcept { return _table.Count(); }

    // Throws Sys::ArgumentException "An item with the same key has already been added. Key: <key>".
    void Add(K key, V value)
    {
        const auto hash = _table.HashOf(key);
        if (_table.Find(key, hash) >= 0)
            Detail::ThrowDuplicateKeyOf(key);
        _table.InsertNew(hash, std::move(key), std::move(value));
    }

    // False, and nothing changes, when the key is present.
    bool TryAdd(K key, V value)
    {
        const auto hash = _table.HashOf(key);
        if (_table.Find(key, hash) >= 0)
            return false;
        _table.InsertNew(hash, std::move(key), std::move(value));
        return true;
    }

    // Stores an entry whose key the caller knows to be absent (a read that takes the keys of
    // another dictionary one by one, each once): the entry lands where TryAdd would put it, without
    // searching for the key first.
    void AddAbsent(const K& key, const V& value) { _table.InsertNew(_table.HashOf(key), key, value); }
    // The same, taking the value over, and giving the stored value back: a caller that has just
    // found the key absent then reaches the entry without a second search.
    V& AddAbsent(const K& key, V&& value)
    {
        return _table.At(_table.InsertNew(_table.HashOf(key), key, std::move(value))).value;
    }

    // AddAbsent for a caller on a hot path, the value made in its slot from `value`: an entry that
    // takes a vacated slot or room the table has is stored in line without a call (see
    // SlotTable::InsertNewInRoom), one that makes the table grow through a call of its own. The
    // entry lands where AddAbsent would put it.
    template <class A>
    void AddAbsentInLine(const K& key, A&& value)
    {
        // Where there is no room nothing is made from `value`, which the growing call then takes.
        if (_table.InsertNewInRoom(_table.HashOf(key), key, std::forward<A>(value)) < 0) [[unlikely]]
            AddAbsentGrowing(key, std::forward<A>(value));
    }

    // Counts as a change, as Set's replacement of a value does, so that walks begun before it
    // throw: for a caller that replaced a value in place through Find.
    void Touch() noexcept { _table.Touch(); }

    // The indexer's setter: replaces the value in place (the entry keeps its position) or adds.
    void Set(K key, V value)
    {
        const auto hash = _table.HashOf(key);
        if (const auto i = _table.Find(key, hash); i >= 0) {
            _table.At(i).value = std::move(value);
            _table.Touch();
            return;
        }
        _table.InsertNew(hash, std::move(key), std::move(value));
    }

    // The indexer's getter: a missing key throws Sys::KeyNotFoundException
    // "The given key '<key>' was not present in the dictionary." (it never adds; use Set).
    V& operator[](const K& key)
    {
        const auto i = _table.Find(key);
        if (i < 0)
            Detail::ThrowKeyNotFoundOf(key);
        return _table.At(i).value;
    }
    const V& operator[](const K& key) const
    {
        const auto i = _table.Find(key);
        if (i < 0)
            Detail::ThrowKeyNotFoundOf(key);
        return _table.At(i).value;
    }

    // The stored value, or null when the key is absent.
    V* Find(const K& key)
    {
        const auto i = _table.Find(key);
        return i < 0 ? nullptr : &_table.At(i).value;
    }
    const V* Find(const K& key) const
    {
        const auto i = _table.Find(key);
        return i < 0 ? nullptr : &_table.At(i).value;
    }

    // Find for a caller that looks the same keys up over and over (a walk over every object of a
    // world at every step): slot `hint` is tried first, and is left as the key's slot (-1 when
    // the key is absent), a number the next look-up of the key can start from.
    const V* FindFrom(const K& key, std::int32_t& hint) const
    {
        if (const Entry* entry = _table.EntryIn(hint, key)) [[likely]]
            return &entry->value;
        hint = _table.Find(key);
        return hint < 0 ? nullptr : &_table.At(hint).value;
    }
    V* FindFrom(const K& key, std::int32_t& hint)
    {
        return const_cast<V*>(std::as_const(*this).FindFrom(key, hint));
    }

    // A text key's look-up straight from a std::string_view, in a dictionary of std::string keys
    // with the standard hash and equality (the standard hashes a view as the string it shows), so
    // a caller holding a view makes no string to look up. Only a std::string_view itself selects
    // these: a literal or a std::string still takes the overloads above.
    template <std::same_as<std::string_view> Text>
        requires TextKeyed
    V* Find(const Text& key)
    {
        const auto i = FindText(key);
        return i < 0 ? nullptr : &_table.At(i).value;
    }
    template <std::same_as<std::string_view> Text>
        requires TextKeyed
    const V* Find(const Text& key) const
    {
        const auto i = FindText(key);
        return i < 0 ? nullptr : &_table.At(i).value;
    }
    template <std::same_as<std::string_view> Text>
        requires TextKeyed
    bool ContainsKey(const Text& key) const
    {
        return FindText(key) >= 0;
    }

    // Copies the value into `value` when present; leaves it untouched otherwise.
    bool TryGetValue(const K& key, V& value) const
    {
        const auto* found = Find(key);
        if (!found)
            return false;
        value = *found;
        return true;
    }

    V GetValueOrDefault(const K& key, V fallback = V()) const
    {
        const auto* found = Find(key);
        return found ? *found : std::move(fallback);
    }

    bool ContainsKey(const K& key) const { return _table.Find(key) >= 0; }

    // A linear walk in enumeration order, comparing with ==.
    bool ContainsValue(const V& value) const
    {
        for (auto i = _table.NextUsed(0); i < _table.SlotCount(); i = _table.NextUsed(i + 1))
            if (_table.At(i).value == value)
                return true;
        return false;
    }

    bool Remove(const K& key)
    {
        const auto i = _table.Unlink(key);
        if (i < 0)
            return false;
        _table.Vacate(i);
        return true;
    }

    // Moves the removed value into `value`.
    bool Remove(const K& key, V& value)
    {
        const auto i = _table.Unlink(key);
        if (i < 0)
            return false;
        value = std::move(_table.At(i).value);
        _table.Vacate(i);
        return true;
    }

    // Forgets every entry and every vacated slot: the next entries are appended from the start.
    void Clear() noexcept { _table.Clear(); }

    // An empty dictionary takes copies of `other`'s entries, where `other` has entries and no
    // vacated slot: the entries, their order and what finds them are what adding `other`'s entries
    // one by one in its order would give, without a hash or a search each. The first copy's key
    // and value, the next ones EntryStride bytes further each; nulls, and nothing changes, for a
    // dictionary that is not empty or an `other` that is empty or has vacated slots.
    static constexpr std::size_t EntryStride = Table::EntryStride;
    KeyValuePair<const K*, V*> CopyCompact(const Dictionary& other)
    {
        Entry* const first = _table.CopyCompact(other._table);
        if (!first)
            return {nullptr, nullptr};
        return {&first->key, &first->value};
    }

    // Exchanges the entries, vacated slots and room included (each keeps growing in its order).
    void swap(Dictionary& other) noexcept { _table.Swap(other._table); }

    // Room for `capacity` entries; never changes the order.
    void EnsureCapacity(std::int32_t capacity)
    {
        if (capacity > 0)
            _table.Reserve(static_cast<std::size_t>(capacity));
    }

    iterator begin() { return iterator(&_table, _table.NextUsed(0)); }
    iterator end() { return iterator(&_table, _table.SlotCount()); }
    const_iterator begin() const { return const_iterator(&_table, _table.NextUsed(0)); }
    const_iterator end() const { return const_iterator(&_table, _table.SlotCount()); }

    // visit(key, value) for each entry in enumeration order, throwing as an enumeration does once a
    // visit has changed the dictionary: one version compare a visit, where an iterator checks it
    // twice a step and recounts the row to find the next slot.
    template <class Visit>
    void ForEachEntry(Visit&& visit) const
    {
        _table.ForEachUsed([&](const Entry& entry) { visit(entry.key, entry.value); });
    }

    KeyCollection Keys() const noexcept { return KeyCollection(this); }
    ValueCollection Values() noexcept { return ValueCollection(this); }
    ConstValueCollection Values() const noexcept { return ConstValueCollection(this); }

private:
    std::int32_t FindText(std::string_view key) const
    {
        return _table.FindOther(key, std::hash<std::string_view>{}(key));
    }

    // The type description reads where the count lies (CollectionTypes.h).
    friend struct ContainerTraits<Dictionary>;

    Table _table;
};

} // namespace Sys
