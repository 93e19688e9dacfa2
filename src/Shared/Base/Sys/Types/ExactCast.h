#pragma once
// What depends on types alone, remembered per thread (the types are shared by every thread and the
// answers never change): a cast from an instance of an exact type to one of its bases, and an
// object's registered exact type. Readers, boxes and the post ask for the same few over and over.

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>

#include "Shared/Base/Sys/Types/Object.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Sys {

// `instance` seen as `target`, or null when `target` is none of `type`'s bases (or `instance` is
// null). `type` must be the instance's exact type; the answer is TypeInfo::CastTo's.
void* CastExact(const TypeInfo& type, void* instance, const TypeInfo& target);

// The registered exact type of an object's C++ class (its GetType(), which is the same for every
// object of a class, and stops the process for a class without its own registration), and where
// the instance of that type lies from the object's Sys::Object base; `reachable` is false when
// the type does not reach its instance from the base.
struct ExactForm {
    const TypeInfo* Type = nullptr;
    std::uintptr_t Offset = 0;
    bool Reachable = false;
};
const ExactForm& ExactFormOf(const Object& object);

// An object seen as `target`, as a box of it (Box::OfObject) is: its exact type, whether that
// type is assignable to `target` (TypeInfo::IsAssignableTo), and, when the box's cast to `target`
// finds the instance (GetShared), where it lies from the object's Sys::Object base. Remembered by
// C++ class and target: readers store every reference they read this way.
struct ObjectCast {
    const TypeInfo* Type = nullptr;
    std::uintptr_t Offset = 0;
    bool Assignable = false;
    bool Found = false;
};
namespace Detail {
// Two remembered answers per slot, the one hit last first. The tables below are keyed by where
// type records and type_info objects lie, which the allocator decides afresh in every run: with
// one answer per slot, two hot keys that happen to share a slot evict each other at every look-up.
// With two, it takes three hot keys in one slot to do that. A look-up tries the first way in line
// and leaves the second to RememberedIn.
template <class Entry>
struct TwoWays {
    Entry First{};
    Entry Second{};
};

// The entry of `ways` that `matches`, brought first when it was second; when neither matches,
// `make` works the answer out and it goes first, the older of the two dropping out. Only a miss
// walks, so every answer stays the walk's.
template <class Entry, class Matches, class Make>
Entry& RememberedIn(TwoWays<Entry>& ways, Matches matches, Make make)
{
    if (matches(ways.Second)) {
        std::swap(ways.First, ways.Second);
    } else {
        Entry made = make();
        ways.Second = ways.First;
        ways.First = made;
    }
    return ways.First;
}

// By the pair of the object's type_info and the target, per thread. Type records and type_info
// objects lie in a few regular strides, so each address is multiplied by its own odd constant and
// the pair's slot is the top bits of the mix.
struct ObjectCastEntry {
    const std::type_info* Cpp = nullptr;
    const TypeInfo* Target = nullptr;
    ObjectCast Cast;
};
inline constexpr std::size_t ObjectCastSlotBits = 8;
inline thread_local std::array<TwoWays<ObjectCastEntry>, std::size_t{1} << ObjectCastSlotBits> objectCasts{};
inline std::size_t ObjectCastSlotOf(const void* cpp, const void* target) noexcept
{
    const auto mix = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(cpp)) * 0x9E3779B97F4A7C15ull ^
                     static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(target)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(mix >> (64 - ObjectCastSlotBits));
}
// The slot's second way, or the answer worked out; either way it ends up first.
const ObjectCast& ObjectCastMiss(const Object& object, const TypeInfo& target, TwoWays<ObjectCastEntry>& ways);
} // namespace Detail

// In line: every reference a reader stores asks for it, and the look-up as a call saves and
// restores most registers around a hit of a few instructions.
inline const ObjectCast& ObjectCastOf(const Object& object, const TypeInfo& target)
{
    const std::type_info* const cpp = &typeid(object);
    Detail::TwoWays<Detail::ObjectCastEntry>& ways = Detail::objectCasts[Detail::ObjectCastSlotOf(cpp, &target)];
    if (ways.First.Cpp != cpp || ways.First.Target != &target) [[unlikely]]
        return Detail::ObjectCastMiss(object, target, ways);
    return ways.First.Cast;
}

// The InvalidCastException of a box of `type` cast to `target`.
[[noreturn]] void ThrowInvalidCast(const TypeInfo& type, const TypeInfo& target);

} // namespace Sys
