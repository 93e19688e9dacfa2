#include "Shared/Base/Sys/Types/ValueMove.h"

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Sys {

void MoveValueInto(const TypeInfo& type, void* to, void* from)
{
    const Detail::ValueOps* ops = Detail::MetadataAccess::Values(type);
    SYS_ASSERT(ops != nullptr, "a value move takes a value type");
    if (to == from)
        return;
    ops->destroy(to);
    try {
        ops->move(to, from);
    } catch (...) {
        ops->construct(to);
        throw;
    }
}

} // namespace Sys
