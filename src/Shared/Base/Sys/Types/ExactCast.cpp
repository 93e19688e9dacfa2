#include "Shared/Base/Sys/Types/ExactCast.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/Object.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Sys {

namespace {

// One remembered cast: where `to` lies inside an object of exactly `from`, or that it is none of
// its bases. Two ways per slot of the pair (Detail::TwoWays); a collision only costs the walk again. Per thread, since
// the types are shared by every thread and each thread's worlds cast the same pairs.
struct CastEntry {
    const TypeInfo* from = nullptr;
    const TypeInfo* to = nullptr;
    std::uintptr_t offset = 0;
    bool found = false;
};
constexpr std::size_t SlotBits = 8;
constexpr std::size_t Slots = std::size_t{1} << SlotBits;
thread_local std::array<Detail::TwoWays<CastEntry>, Slots> castCache{};

// Type records and type_info objects lie in a few regular strides, so the low bits of their addresses repeat: each
// address is multiplied by its own odd constant and the pair's slot is the top bits of the mix.
std::size_t SlotOf(const void* from, const void* to) noexcept
{
    const auto mix = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(from)) * 0x9E3779B97F4A7C15ull ^
                     static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(to)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(mix >> (64 - SlotBits));
}

// Exact forms by C++ class, kept the same way by the type_info's address.
struct FormEntry {
    const std::type_info* cpp = nullptr;
    ExactForm form;
};
thread_local std::array<Detail::TwoWays<FormEntry>, Slots> formCache{};

} // namespace

void* CastExact(const TypeInfo& type, void* instance, const TypeInfo& target)
{
    if (!instance || &type == &target)
        return instance;
    Detail::TwoWays<CastEntry>& ways = castCache[SlotOf(&type, &target)];
    const auto at = reinterpret_cast<std::uintptr_t>(instance);
    const CastEntry* entry = &ways.First;
    if (entry->from != &type || entry->to != &target) [[unlikely]] {
        entry = &Detail::RememberedIn(
            ways, [&](const CastEntry& e) { return e.from == &type && e.to == &target; },
            [&] {
                void* cast = type.CastTo(instance, target);
                return CastEntry{&type, &target, cast ? reinterpret_cast<std::uintptr_t>(cast) - at : 0,
                                 cast != nullptr};
            });
    }
    return entry->found ? reinterpret_cast<void*>(at + entry->offset) : nullptr;
}

const ExactForm& ExactFormOf(const Object& object)
{
    const std::type_info* const cpp = &typeid(object);
    Detail::TwoWays<FormEntry>& ways = formCache[SlotOf(cpp, nullptr)];
    if (ways.First.cpp == cpp) [[likely]]
        return ways.First.form;
    return Detail::RememberedIn(
               ways, [&](const FormEntry& e) { return e.cpp == cpp; },
               [&] {
                   const TypeInfo& exact = object.GetType();
                   Object* const base = const_cast<Object*>(&object);
                   const void* instance = exact.FromObject(base);
                   const auto at = reinterpret_cast<std::uintptr_t>(base);
                   return FormEntry{cpp, {&exact, instance ? reinterpret_cast<std::uintptr_t>(instance) - at : 0,
                                          instance != nullptr}};
               })
        .form;
}

const ObjectCast& Detail::ObjectCastMiss(const Object& object, const TypeInfo& target, TwoWays<ObjectCastEntry>& ways)
{
    const std::type_info* const cpp = &typeid(object);
    return RememberedIn(
               ways, [&](const ObjectCastEntry& e) { return e.Cpp == cpp && e.Target == &target; },
               [&] {
                   // A copy: the walks below may look up other forms of the same slot.
                   const ExactForm form = ExactFormOf(object);
                   const auto at = reinterpret_cast<std::uintptr_t>(&object);
                   void* const instance = form.Reachable ? reinterpret_cast<void*>(at + form.Offset) : nullptr;
                   void* const cast = CastExact(*form.Type, instance, target);
                   return ObjectCastEntry{cpp, &target,
                                          {form.Type, cast ? reinterpret_cast<std::uintptr_t>(cast) - at : 0,
                                           form.Type->IsAssignableTo(target), cast != nullptr}};
               })
        .Cast;
}

void ThrowInvalidCast(const TypeInfo& type, const TypeInfo& target)
{
    throw InvalidCastException("Unable to cast object of type '" + type.FullName() + "' to type '" +
                               target.FullName() + "'.");
}

} // namespace Sys
