#pragma once
// A dynamic_cast that remembers its answer per dynamic type. A failed cast, or a cross cast,
// walks the whole class graph each time, which is costly in the game logic's deep hierarchies;
// the answer is a fact of the object's dynamic type and of which of its parts the pointer names,
// so once known it is an offset to add.
//
// Each thread keeps a small table per pair of types, two entries a place (the newer first): a
// cast site sees a handful of dynamic types, and with one entry a place two of them that share it
// would take it from each other on every call, at the cost of a failed dynamic_cast each time,
// however the linker happened to lay the type records out. An entry pushed out is worked out
// again, so a miss costs one dynamic_cast. The offsets are those of the dynamic type's
// own layout, which the classes share as long as none has a virtual base (a part with virtual
// bases sits differently inside an object still under construction): use dynamic_cast there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Sys {

namespace Detail {

struct CastMemo {
    const std::type_info* type = nullptr;
    // Where the pointer's part begins in the whole object, and where the answer begins (from the
    // pointer's part); `to` is `CastNotFound` when there is no such part.
    std::int32_t from = 0;
    std::int32_t to = 0;
};

inline constexpr std::int32_t CastNotFound = INT32_MIN;
inline constexpr std::size_t CastMemoPlaces = 16;

struct CastMemoTable {
    CastMemo slots[CastMemoPlaces][2];
};

inline std::size_t CastMemoPlace(const std::type_info* type, std::ptrdiff_t from) noexcept
{
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) +
                      static_cast<std::uint64_t>(from);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 60) % CastMemoPlaces;
}

template <class T>
using CastBytes = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
template <class T>
using CastVoid = std::conditional_t<std::is_const_v<T>, const void, void>;

} // namespace Detail

// Answers as dynamic_cast<To>(from) does, `To` a pointer to a class type.
template <class To, class From>
To CachedCast(From* from) noexcept
{
    static_assert(std::is_pointer_v<To> && std::is_class_v<std::remove_pointer_t<To>>,
                  "CachedCast casts to a pointer to a class");
    static_assert(std::is_polymorphic_v<From>, "CachedCast casts from a polymorphic class");
    if (from == nullptr)
        return nullptr;
    using Bytes = Detail::CastBytes<From>;
    const auto* whole = static_cast<const unsigned char*>(dynamic_cast<const void*>(from));
    Bytes* at = reinterpret_cast<Bytes*>(from);
    const std::ptrdiff_t offset = at - whole;
    const std::type_info* type = &typeid(*from);
    thread_local Detail::CastMemoTable table;
    Detail::CastMemo* const place = table.slots[Detail::CastMemoPlace(type, offset)];
    const Detail::CastMemo* memo = nullptr;
    if (place[0].type == type && place[0].from == offset)
        memo = &place[0];
    else if (place[1].type == type && place[1].from == offset)
        memo = &place[1];
    if (memo != nullptr)
        return memo->to != Detail::CastNotFound ? static_cast<To>(static_cast<Detail::CastVoid<From>*>(at + memo->to))
                                                : nullptr;
    To answer = dynamic_cast<To>(from);
    const std::ptrdiff_t to =
        answer ? reinterpret_cast<const unsigned char*>(answer) - reinterpret_cast<const unsigned char*>(from) : 0;
    // Offsets that a 32-bit entry cannot hold (no class is that large in practice) are not kept.
    if (offset > INT32_MAX || offset < INT32_MIN + 1 || to > INT32_MAX || to < INT32_MIN + 1)
        return answer;
    place[1] = place[0];
    place[0] = {type, static_cast<std::int32_t>(offset),
                answer ? static_cast<std::int32_t>(to) : Detail::CastNotFound};
    return answer;
}

// The shared pointer form: shares ownership with `from`, like std::dynamic_pointer_cast.
template <class To, class From>
std::shared_ptr<To> CachedPointerCast(const std::shared_ptr<From>& from) noexcept
{
    if (To* answer = CachedCast<To*>(from.get()))
        return std::shared_ptr<To>(from, answer);
    return nullptr;
}

template <class To, class From>
std::shared_ptr<To> CachedPointerCast(std::shared_ptr<From>&& from) noexcept
{
    if (To* answer = CachedCast<To*>(from.get()))
        return std::shared_ptr<To>(std::move(from), answer);
    return nullptr;
}

} // namespace Sys
