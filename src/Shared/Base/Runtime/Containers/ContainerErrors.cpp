/*
 * Turns failures found by the container templates into Sys exceptions, copying the string views
 * into owned strings on the way, and computes a growing container's next capacity.
 */
#include "Shared/Base/Runtime/Containers/ContainerErrors.h"

#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Containers::Detail {

void ThrowIndexOutOfRange()
{
    throw Sys::IndexOutOfRangeException();
}

void ThrowArgumentOutOfRange(std::string_view paramName, std::string_view message)
{
    if (message.empty())
        throw Sys::ArgumentOutOfRangeException(std::string(paramName));
    throw Sys::ArgumentOutOfRangeException(std::string(paramName), std::string(message));
}

void ThrowArgument(std::string_view message, std::string_view paramName)
{
    // The text goes first here and the parameter name second, the reverse of
    // ThrowArgumentOutOfRange.
    throw Sys::ArgumentException(std::string(message), std::string(paramName));
}

void ThrowInvalidOperation(std::string_view message)
{
    throw Sys::InvalidOperationException(std::string(message));
}

void ThrowIndexVsCount(int32_t index, int32_t count)
{
    throw Sys::InvalidOperationException(std::to_string(index) + " vs " + std::to_string(count));
}

int32_t GrownCapacity(int32_t capacity, float factor)
{
    // Widened to 64 bits before adding 1, since 2147483647 + 1 would overflow int32_t. With factor
    // 1.618, capacity 4 gives 5 * 1.618 = 8.09, cut to 8, and capacity 0 gives 1.
    const float grown = static_cast<float>(static_cast<int64_t>(capacity) + 1) * factor;
    // 2^31 is exactly representable; anything at or above it has no int32 value.
    if (!(grown < 2147483648.0f))
        throw Sys::OverflowException("A container cannot grow beyond 2147483647 entries.");
    return static_cast<int32_t>(grown);
}

} // namespace Platform::Containers::Detail
