#include "Platform/Tidewell/Binary/WorldSerializerBufferOverflowException.h"

#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary::Detail {

std::string BufferOverflowMessage(const FieldsInfo* info, std::uint32_t objId, std::int32_t serializedSize,
                                  std::int32_t maxAllowedSize, const std::string& phase)
{
    if (info)
        return Sys::Format("Object is too large (type='{0}' id={1} size={2} vs {3} phase={4})", info->Type().FullName(),
                          objId, serializedSize, maxAllowedSize, phase);
    return Sys::Format("Undefined object is too large (size={0} phase={1} objId={2})", serializedSize, phase, objId);
}

} // namespace Tidewell::Binary::Detail
