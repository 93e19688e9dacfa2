#pragma once
// The error of an object whose written form exceeds what one packet entry can carry: an added
// object's full form, or an update's data behind its 15-bit length. Nothing of the packet is sent
// then; the world serializer takes its step's snapshots back so the next packet carries them.

#include <cstdint>
#include <string>
#include <utility>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Tidewell {

namespace Binary::Detail {
// "Object is too large (type='{0}' id={1} size={2} vs {3} phase={4})" with a table, else
// "Undefined object is too large (size={0} phase={1} objId={2})".
std::string BufferOverflowMessage(const FieldsInfo* info, std::uint32_t objId, std::int32_t serializedSize,
                                  std::int32_t maxAllowedSize, const std::string& phase);
} // namespace Binary::Detail

class WorldSerializerBufferOverflowException : public Sys::Exception {
public:
    // `phase` is "Added" or "Updated".
    WorldSerializerBufferOverflowException(const Binary::FieldsInfo* info, std::uint32_t objId,
                                           std::int32_t serializedSize, std::int32_t maxAllowedSize, std::string phase)
        : Sys::Exception(Binary::Detail::BufferOverflowMessage(info, objId, serializedSize, maxAllowedSize, phase)),
          Info(info), ObjId(objId), SerializedSize(serializedSize), MaxAllowedSize(maxAllowedSize),
          Phase(std::move(phase))
    {
    }

    std::string_view TypeName() const noexcept override { return "WorldSerializerBufferOverflowException"; }

    // The object type's field table, or null.
    const Binary::FieldsInfo* Info = nullptr;
    std::uint32_t ObjId = 0;
    std::int32_t SerializedSize = 0;
    std::int32_t MaxAllowedSize = 0;
    std::string Phase;
};

} // namespace Tidewell
