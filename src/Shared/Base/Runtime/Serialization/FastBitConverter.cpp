#include "Shared/Base/Runtime/Serialization/FastBitConverter.h"

#include "Shared/Base/Rt/Core/Exceptions.h"

namespace Platform::Serialization {

void FastBitConverter::ThrowOutOfRange()
{
    throw Rt::IndexOutOfRangeException();
}

} // namespace Platform::Serialization
