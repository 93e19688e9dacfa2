/*
 * Keeps a value or a shared object reference in a 16-byte buffer with a mode, and does the
 * copying, moving and destruction that each mode needs. Small trivial values lie in the buffer
 * itself, other values on the heap behind a pointer, and class instances behind a shared_ptr<void>
 * built in place. Heap values are copied, moved and destroyed through the ValueOps of their type.
 * Type and mode are set only after the steps that can throw, so a box whose filling fails still
 * counts as null. CopyFrom and MoveFrom expect a target that owns nothing.
 */
#include "Shared/Base/Sys/Types/Box.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <typeinfo>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/ExactCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Sys {

namespace {

using Detail::MetadataAccess;
using Detail::ValueOps;

// The shared_ptr is built with placement new inside `_storage`, 16 bytes aligned to 8, so a
// library with a larger one must fail here instead of overrunning the buffer.
static_assert(sizeof(std::shared_ptr<void>) <= 16 && alignof(std::shared_ptr<void>) <= 8);

// Inline values are copied with memcpy and get no destructor call, so they must be trivial as well
// as small. A trivial 16-byte value aligned to 8 fits; one of 24 bytes, or one aligned to 16, goes
// to the heap.
bool FitsInline(const ValueOps& ops) noexcept { return ops.trivial && ops.size <= 16 && ops.align <= 8; }

const ValueOps& ValueOpsOf(const TypeInfo& type)
{
    const auto* ops = MetadataAccess::Values(type);
    SYS_ASSERT(ops != nullptr, "a value box needs a value type");
    return *ops;
}

// Deallocate must get the ops of the same type, since the alignment given to delete has to match
// the one used here.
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
        // The copy is made before the old value goes, so if copying throws this box keeps what it
        // held.
        Box copy(other);
        Reset();
        MoveFrom(copy);
    }
    return *this;
}

Box& Box::operator=(Box&& other) noexcept
{
    // Without this test Reset would destroy the value that MoveFrom is about to take.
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
    // A heap value changes hands by its pointer bytes alone, without being moved or reallocated.
    // Clearing the source's mode below keeps its destructor from freeing the same block.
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
    // An inline value is trivial, so moving it is the same as copying its bytes.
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
    // Constructs directly in the box's own buffer when the type fits, otherwise in a fresh block;
    // comparing `p` with `_storage` later tells which it was.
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
    const ExactForm& form = ExactFormOf(*object);
    // Steps from the Object base to the start of the instance, before `object` is moved from.
    // Without a reachable address the box still has its type and shares ownership, but Data()
    // returns null.
    void* instance =
        form.Reachable ? reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(object.get()) + form.Offset) : nullptr;
    return SharedOf(*form.Type, std::shared_ptr<void>(std::move(object), instance));
}

Box Box::SharedOf(const TypeInfo& exactType, std::shared_ptr<void> instance)
{
    Box box;
    ::new (static_cast<void*>(box._storage)) std::shared_ptr<void>(std::move(instance));
    box._mode = Mode::Shared;
    box._type = &exactType;
    return box;
}

void* Box::CastInstance(const TypeInfo& target) const noexcept
{
    if (_mode != Mode::Shared)
        return nullptr;
    return CastExact(*_type, Owner().get(), target);
}

std::shared_ptr<Object> Box::GetObject() const noexcept
{
    if (_mode != Mode::Shared)
        return nullptr;
    // Shares the box's reference count while pointing at the Object base, so the instance outlives
    // the box if need be.
    return std::shared_ptr<Object>(Owner(), _type->ToObject(Owner().get()));
}

void Box::ThrowCast(const TypeInfo& target) const
{
    if (!_type)
        throw InvalidCastException();
    ThrowInvalidCast(*_type, target);
}

} // namespace Sys
