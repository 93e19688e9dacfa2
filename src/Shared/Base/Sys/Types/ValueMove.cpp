/*
 * Moves and exchanges values known only by type and address, through the operations table in the
 * type's metadata. The table's move builds a value in raw storage, so whatever stands at a
 * destination is destroyed first.
 */
#include "Shared/Base/Sys/Types/ValueMove.h"

#include <cstddef>
#include <new>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Sys {

void MoveValueInto(const TypeInfo& type, void* to, void* from)
{
    const Detail::ValueOps* ops = Detail::MetadataAccess::Values(type);
    SYS_ASSERT(ops != nullptr, "a value move takes a value type");
    // With one address for both, destroying `to` would end the source as well.
    if (to == from)
        return;
    ops->destroy(to);
    try {
        ops->move(to, from);
    } catch (...) {
        // The old value at `to` has already ended, so a live one must stand there again before the
        // exception leaves.
        ops->construct(to);
        throw;
    }
}

void SwapValues(const TypeInfo& type, void* a, void* b)
{
    const Detail::ValueOps* ops = Detail::MetadataAccess::Values(type);
    SYS_ASSERT(ops != nullptr, "a value swap takes a value type");
    if (a == b)
        return;
    // A member swap exchanges what the values hold in place, without the temporary.
    if (ops->swap) {
        ops->swap(a, b);
        return;
    }
    // Most values fit the stack; a larger or over-aligned one gets a temporary of its own.
    alignas(std::max_align_t) unsigned char local[1024];
    // A value of 1024 bytes still fits; one of 1025, or with a stricter alignment than
    // max_align_t, goes to the heap.
    const bool onStack = ops->size <= sizeof(local) && ops->align <= alignof(std::max_align_t);
    void* temp = onStack ? static_cast<void*>(local) : ::operator new(ops->size, std::align_val_t(ops->align));
    // With a = 1 and b = 2, temp takes 1, a is rebuilt as 2 and b as 1; each destroy clears the
    // room for the next move.
    ops->move(temp, a);
    ops->destroy(a);
    ops->move(a, b);
    ops->destroy(b);
    ops->move(b, temp);
    ops->destroy(temp);
    if (!onStack)
        ::operator delete(temp, std::align_val_t(ops->align));
}

// A caller that uses the pointer directly skips SwapValues' check for equal addresses.
ValueSwap MemberSwapOf(const TypeInfo& type)
{
    const Detail::ValueOps* ops = Detail::MetadataAccess::Values(type);
    SYS_ASSERT(ops != nullptr, "a value swap takes a value type");
    return ops->swap;
}

} // namespace Sys
