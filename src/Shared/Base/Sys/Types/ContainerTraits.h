#pragma once
// How a C++ container type plugs into the type system: one specialisation of
// `Sys::ContainerTraits<C>`, visible wherever TypeOf<C>() is used. With it the type registers itself
// (its name comes from `Definition` and the element types) and gets the type-erased operations
// of ContainerInfo. The traits of std::vector (List), Sys::Array (T[]) and std::optional
// (Nullable) are here; those of Sys::Dictionary and Sys::HashSet are in CollectionTypes.h.
//
// Members, by kind (all static; a member a kind does not list is left out):
//   every kind:  Kind, Definition (the generic definition's full name; empty for arrays),
//                Count(const C&) -> int32, ForEach(const C&, f), optionally CountIn() ->
//                CountLayout (where Count's number lies in the storage; without it, Call)
//   List, Array: Data(const C&) -> const Element* where the elements lie side by side, optionally
//                DataInFirstWord() -> bool (Data's pointer is the container's first word)
//   List:        Element, Clear, At(C&, i) -> Element* (may be null), Set, AddDefault(C&) ->
//                Element* (may be null), Add(C&, const Element&) -> bool, Insert, Resize
//   Array:       Element, Clear, At, Set, Resize
//   Nullable:    Element, Clear, At, AddDefault, Add
//   HashSet:     Element, Clear, Add -> bool (false when present), Contains, Remove
//   Dictionary:  Key, Value, Clear, ForEach(c, f(const Key&, const Value&)), TryAdd(C&, const Key&,
//                const Value&) -> bool, Find(C&, const Key&) -> Value*, Contains, Remove

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Sys {

template <class C>
struct ContainerTraits;

template <class C>
concept RegisteredContainer = requires { ContainerTraits<C>::Kind; };

namespace Detail {
// Whether the library's vectors keep their three words in the order first element, past the last,
// past the room: checked once, on a vector of bytes holding one element, as every vector but bool's
// shares its layout.
inline bool VectorWordsInOrder()
{
    static const bool inOrder = [] {
        std::vector<unsigned char> probe;
        std::uintptr_t words[3];
        if constexpr (sizeof(probe) != sizeof(words)) {
            return false;
        } else {
            probe.reserve(4);
            probe.push_back(1);
            std::memcpy(words, static_cast<const void*>(&probe), sizeof(words));
            const auto first = reinterpret_cast<std::uintptr_t>(probe.data());
            return words[0] == first && words[1] == first + 1 && words[2] == first + probe.capacity();
        }
    }();
    return inOrder;
}
} // namespace Detail

template <class T>
struct ContainerTraits<std::vector<T>> {
    using C = std::vector<T>;
    using Element = T;
    static constexpr ContainerKind Kind = ContainerKind::List;
    static constexpr std::string_view Definition = "System.Collections.Generic.List`1";
    // std::vector<bool> packs its elements: they are read through copies and have no address.
    static constexpr bool kPacked = std::is_same_v<T, bool>;

    static std::int32_t Count(const C& c) noexcept { return static_cast<std::int32_t>(c.size()); }
    // Both libraries' vectors keep pointers to the first element, past the last and past the room
    // in three words, one layout for every element type but bool (their fixed ABI): seen once on a
    // vector of bytes (Detail::VectorWordsInOrder). Any other layout is counted by call.
    static CountLayout CountIn()
    {
        if constexpr (kPacked || sizeof(C) != 3 * sizeof(std::uintptr_t))
            return {};
        else
            return Detail::VectorWordsInOrder() ? CountLayout::SpanOf(sizeof(T)) : CountLayout{};
    }
    static void Clear(C& c) noexcept { c.clear(); }
    template <class F>
    static void ForEach(const C& c, F&& visit)
    {
        for (typename C::const_reference e : c) {
            if constexpr (kPacked) {
                const bool copy = e;
                visit(copy);
            } else {
                visit(e);
            }
        }
    }
    static const T* Data(const C& c) noexcept
        requires(!kPacked)
    {
        return c.data();
    }
    // The pointer to the first element is the first of the three words (VectorWordsInOrder).
    static bool DataInFirstWord()
        requires(!kPacked)
    {
        if constexpr (sizeof(C) != 3 * sizeof(std::uintptr_t))
            return false;
        else
            return Detail::VectorWordsInOrder();
    }
    static T* At(C& c, std::size_t i) noexcept
    {
        if constexpr (kPacked)
            return nullptr;
        else
            return &c[i];
    }
    static void Set(C& c, std::size_t i, const T& e) { c[i] = e; }
    static T* AddDefault(C& c)
    {
        c.emplace_back();
        if constexpr (kPacked)
            return nullptr;
        else
            return &c.back();
    }
    static bool Add(C& c, const T& e)
    {
        c.push_back(e);
        return true;
    }
    static void Insert(C& c, std::size_t i, const T& e) { c.insert(c.begin() + static_cast<std::ptrdiff_t>(i), e); }
    static void Resize(C& c, std::size_t n) { c.resize(n); }
};

template <class T>
struct ContainerTraits<Array<T>> {
    using C = Array<T>;
    using Element = T;
    static constexpr ContainerKind Kind = ContainerKind::Array;
    static constexpr std::string_view Definition = {};

    static std::int32_t Count(const C& c) noexcept { return static_cast<std::int32_t>(c.Length()); }
    // The length's low 32 bits, which are the count.
    static CountLayout CountIn() noexcept
    {
        const C probe;
        const auto* low = reinterpret_cast<const unsigned char*>(&probe._length);
        if constexpr (std::endian::native == std::endian::big)
            low += sizeof(probe._length) - sizeof(std::int32_t);
        return CountLayout::StoredAt(&probe, low);
    }
    // An array cannot shrink in place: clearing makes it empty.
    static void Clear(C& c) { c = C(); }
    template <class F>
    static void ForEach(const C& c, F&& visit)
    {
        for (const T& e : c)
            visit(e);
    }
    static const T* Data(const C& c) noexcept { return c.data(); }
    // The elements' owner is the first member, and its pointer its only word: one layout for every
    // element type, seen once on an array of one byte.
    static bool DataInFirstWord()
    {
        static const bool inFirstWord = [] {
            const Array<unsigned char> probe(1);
            const void* first;
            std::memcpy(&first, static_cast<const void*>(&probe), sizeof(first));
            return first == static_cast<const void*>(probe.data());
        }();
        return inFirstWord;
    }
    static T* At(C& c, std::size_t i) noexcept { return &c[i]; }
    static void Set(C& c, std::size_t i, const T& e) { c[i] = e; }
    static void Resize(C& c, std::size_t n) { c.Resize(n); }
};

template <class T>
struct ContainerTraits<std::optional<T>> {
    using C = std::optional<T>;
    using Element = T;
    static constexpr ContainerKind Kind = ContainerKind::Nullable;
    static constexpr std::string_view Definition = "System.Nullable`1";

    static std::int32_t Count(const C& c) noexcept { return c.has_value() ? 1 : 0; }
    static void Clear(C& c) noexcept { c.reset(); }
    template <class F>
    static void ForEach(const C& c, F&& visit)
    {
        if (c)
            visit(*c);
    }
    static T* At(C& c, std::size_t) noexcept { return &*c; }
    static T* AddDefault(C& c) { return &c.emplace(); }
    static bool Add(C& c, const T& e)
    {
        c = e;
        return true;
    }
};

} // namespace Sys
