/*
 * Raises the exception for writes that FastBitConverter's Check finds out of bounds.
 */
#include "Shared/Base/Runtime/Serialization/FastBitConverter.h"

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Serialization {

void FastBitConverter::ThrowOutOfRange()
{
    throw Sys::IndexOutOfRangeException();
}

} // namespace Platform::Serialization
