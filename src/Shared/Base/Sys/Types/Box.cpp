#include "Shared/Base/Sys/Types/Box.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <typeinfo>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Sys {

namespace {

using Detail::MetadataAccess;
using Detail::ValueOps;

static_assert(sizeof(std::shared_ptr<void>) <= 16 && alignof(std::shared_ptr<void>) <= 8);

bool FitsInline(const ValueOps& ops) noexcept { return ops.trivial && ops.size <= 16 && ops.align <= 8; }

const ValueOps& ValueOpsOf(const TypeInfo& type)
{
    const auto* ops = MetadataAccess::Values(type);
    SYS_ASSERT(ops != nullptr, "a value box needs a value type");
    return *ops;
}

// Remembered answers, per thread (the types are shared by every thread, the answers never change):
// boxing an object and casting a box's instance are asked for each reference a world reads, and
// both answers depend on types alone. Direct-mapped; a collision only costs the long way again.
// Type records and type_info objects lie in a few regular strides, so the low bits of their
// addresses repeat: each address is multiplied by its own odd constant and a slot is the top bits.
constexpr std::size_t SlotBits = 8;
constexpr std::size_t Slots = std::size_t{1} << SlotBits;

std::size_t SlotOf(const void* a, const void* b) noexcept
{
    const auto mix = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(a)) * 0x9E3779B97F4A7C15ull ^
                     static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(b)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(mix >> (64 - SlotBits));
}

// The registered exact type of a C++ class, and where its instance lies from its Sys::Object
// base: GetType() is a virtual call with a check of its own, and the same for every object of a
// class (a class without its own registration stops in that check on its first box).
struct ExactEntry {
    const std::type_info* cpp = nullptr;
    const TypeInfo* type = nullptr;
    std::uintptr_t offset = 0;
};
thread_local std::array<ExactEntry, Slots> exactCache{};

// Where `to` lies inside an instance of exactly `from`, or that it is none of its bases: the place
// of a base inside an object of a given class never changes, and the walk of the type links does
// not stop early.
struct CastEntry {
    const TypeInfo* from = nullptr;
    const TypeInfo* to = nullptr;
    std::uintptr_t offset = 0;
    bool found = false;
};
thread_local std::array<CastEntry, Slots> castCache{};

void* Allocate(const ValueOps& ops) { return ::operator new(ops.size, std::align_val_t(ops.align)); }
void Deallocate(const ValueOps& ops, void* p) noexcept { ::operator delete(p, std::align_val_t(ops.align)); }

// What a box holds ends: the value it points to, or its share of an instance.
void DestroyHeap(const TypeInfo& type, unsigned char* storage) noexcept
{
    void* p;
    std::memcpy(&p, storage, sizeof p);
    const auto& ops = *MetadataAccess::Values(type);
    ops.destroy(p);
    Deallocate(ops, p);
}

void DestroyShared(unsigned char* storage) noexcept
{
    std::launder(reinterpret_cast<std::shared_ptr<void>*>(storage))->~shared_ptr();
}

} // namespace

namespace Detail {
void ThrowNotAnObject(const std::type_info& interfaceType)
{
    throw InvalidCastException(std::string("An instance reached through the interface ") + interfaceType.name() +
                               " is not an Sys::Object.");
}
} // namespace Detail

Box::Box(const Box& other) { CopyFrom(other); }

Box::Box(Box&& other) noexcept { MoveFrom(other); }

Box& Box::operator=(const Box& other)
{
    if (this != &other) {
        Box copy(other);
        Reset();
        MoveFrom(copy);
    }
    return *this;
}

Box& Box::operator=(Box&& other) noexcept
{
    if (this != &other) {
        Reset();
        MoveFrom(other);
    }
    return *this;
}

// Without Reset's clearing: nothing reads a box after it ends, and most boxes end here.
Box::~Box()
{
    if (_mode == Mode::Shared)
        DestroyShared(_storage);
    else if (_mode == Mode::Heap)
        DestroyHeap(*_type, _storage);
}

void Box::Reset() noexcept
{
    if (_mode == Mode::Shared)
        DestroyShared(_storage);
    else if (_mode == Mode::Heap)
        DestroyHeap(*_type, _storage);
    _type = nullptr;
    _mode = Mode::Null;
}

void Box::CopyFrom(const Box& other)
{
    switch (other._mode) {
    case Mode::Null:
        return;
    case Mode::Inline:
        std::memcpy(_storage, other._storage, sizeof _storage);
        break;
    case Mode::Heap: {
        const auto& ops = *MetadataAccess::Values(*other._type);
        void* p = Allocate(ops);
        try {
            ops.copy(p, other.Data());
        } catch (...) {
            Deallocate(ops, p);
            throw;
        }
        std::memcpy(_storage, &p, sizeof p);
        break;
    }
    case Mode::Shared:
        ::new (static_cast<void*>(_storage)) std::shared_ptr<void>(other.Owner());
        break;
    }
    _type = other._type;
    _mode = other._mode;
}

void Box::MoveFrom(Box& other) noexcept
{
    if (other._mode == Mode::Shared) {
        ::new (static_cast<void*>(_storage)) std::shared_ptr<void>(
            std::move(*std::launder(reinterpret_cast<std::shared_ptr<void>*>(other._storage))));
        _type = other._type;
        _mode = Mode::Shared;
        // The owner moved out: what is left is empty and ends without touching a count.
        DestroyShared(other._storage);
        other._type = nullptr;
        other._mode = Mode::Null;
        return;
    }
    std::memcpy(_storage, other._storage, sizeof _storage);
    _type = other._type;
    _mode = other._mode;
    other._type = nullptr;
    other._mode = Mode::Null;
}

Box Box::CopyOf(const TypeInfo& type, const void* value)
{
    const auto& ops = ValueOpsOf(type);
    Box box;
    if (FitsInline(ops)) {
        std::memcpy(box._storage, value, ops.size);
        box._mode = Mode::Inline;
    } else {
        void* p = Allocate(ops);
        try {
            ops.copy(p, value);
        } catch (...) {
            Deallocate(ops, p);
            throw;
        }
        std::memcpy(box._storage, &p, sizeof p);
        box._mode = Mode::Heap;
    }
    box._type = &type;
    return box;
}

Box Box::MoveOf(const TypeInfo& type, void* value)
{
    const auto& ops = ValueOpsOf(type);
    if (FitsInline(ops))
        return CopyOf(type, value);
    Box box;
    void* p = Allocate(ops);
    try {
        ops.move(p, value);
    } catch (...) {
        Deallocate(ops, p);
        throw;
    }
    std::memcpy(box._storage, &p, sizeof p);
    box._mode = Mode::Heap;
    box._type = &type;
    return box;
}

Box Box::Make(const TypeInfo& type, bool blank)
{
    const auto& ops = ValueOpsOf(type);
    Box box;
    void* p = FitsInline(ops) ? static_cast<void*>(box._storage) : Allocate(ops);
    try {
        (blank ? ops.constructBlank : ops.construct)(p);
    } catch (...) {
        if (p != box._storage)
            Deallocate(ops, p);
        throw;
    }
    if (p == box._storage) {
        box._mode = Mode::Inline;
    } else {
        std::memcpy(box._storage, &p, sizeof p);
        box._mode = Mode::Heap;
    }
    box._type = &type;
    return box;
}

Box Box::OfObject(std::shared_ptr<Object> object)
{
    if (!object)
        return {};
    Object* const base = object.get();
    const std::type_info* const cpp = &typeid(*base);
    ExactEntry& entry = exactCache[SlotOf(cpp, nullptr)];
    const auto at = reinterpret_cast<std::uintptr_t>(base);
    if (entry.cpp != cpp) {
        const TypeInfo& exact = base->GetType();
        void* instance = exact.FromObject(base);
        // Only a class whose type reaches its instance is remembered; any other goes the long way.
        if (!instance)
            return SharedOf(exact, std::shared_ptr<void>(std::move(object), instance));
        entry = {cpp, &exact, reinterpret_cast<std::uintptr_t>(instance) - at};
    }
    void* instance = reinterpret_cast<void*>(at + entry.offset);
    return SharedOf(*entry.type, std::shared_ptr<void>(std::move(object), instance));
}

Box Box::SharedOf(const TypeInfo& exactType, std::shared_ptr<void> instance)
{
    Box box;
    ::new (static_cast<void*>(box._storage)) std::shared_ptr<void>(std::move(instance));
    box._mode = Mode::Shared;
    box._type = &exactType;
    return box;
}

const void* Box::Data() const noexcept
{
    switch (_mode) {
    case Mode::Inline:
        return _storage;
    case Mode::Heap: {
        void* p;
        std::memcpy(&p, _storage, sizeof p);
        return p;
    }
    case Mode::Shared:
        return Owner().get();
    case Mode::Null:
        break;
    }
    return nullptr;
}

void* Box::Data() noexcept { return const_cast<void*>(static_cast<const Box*>(this)->Data()); }

const std::shared_ptr<void>& Box::Owner() const noexcept
{
    return *std::launder(reinterpret_cast<const std::shared_ptr<void>*>(_storage));
}

void* Box::CastInstance(const TypeInfo& target) const noexcept
{
    if (_mode != Mode::Shared)
        return nullptr;
    void* instance = Owner().get();
    if (!instance || _type == &target)
        return instance;
    CastEntry& entry = castCache[SlotOf(_type, &target)];
    const auto at = reinterpret_cast<std::uintptr_t>(instance);
    if (entry.from == _type && entry.to == &target)
        return entry.found ? reinterpret_cast<void*>(at + entry.offset) : nullptr;
    void* cast = _type->CastTo(instance, target);
    entry = {_type, &target, cast ? reinterpret_cast<std::uintptr_t>(cast) - at : 0, cast != nullptr};
    return cast;
}

std::shared_ptr<Object> Box::GetObject() const noexcept
{
    if (_mode != Mode::Shared)
        return nullptr;
    return std::shared_ptr<Object>(Owner(), _type->ToObject(Owner().get()));
}

void Box::ThrowCast(const TypeInfo& target) const
{
    if (!_type)
        throw InvalidCastException();
    throw InvalidCastException("Unable to cast object of type '" + _type->FullName() + "' to type '" +
                               target.FullName() + "'.");
}

} // namespace Sys
