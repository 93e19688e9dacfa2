#pragma once
// Out-of-line throws for the container templates, so that their widely included headers stay free
// of the error kinds' headers.

#include <cstdint>
#include <string_view>

namespace Platform::Containers::Detail {

// Rt::IndexOutOfRangeException with the runtime's default text.
[[noreturn]] void ThrowIndexOutOfRange();
// Rt::ArgumentOutOfRangeException naming the parameter.
[[noreturn]] void ThrowArgumentOutOfRange(std::string_view paramName, std::string_view message = {});
// Rt::ArgumentException with the given text.
[[noreturn]] void ThrowArgument(std::string_view message, std::string_view paramName = {});
// Rt::InvalidOperationException with the given text.
[[noreturn]] void ThrowInvalidOperation(std::string_view message);
// Rt::InvalidOperationException "{index} vs {count}".
[[noreturn]] void ThrowIndexVsCount(int32_t index, int32_t count);

// The integer part of (capacity + 1) * factor computed in single precision, as the containers'
// growth rules are stated; fails instead of leaving the 32-bit range.
int32_t GrownCapacity(int32_t capacity, float factor);

} // namespace Platform::Containers::Detail
