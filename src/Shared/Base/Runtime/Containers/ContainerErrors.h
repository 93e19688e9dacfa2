#pragma once
// Out-of-line throws for the container templates, so that their widely included headers stay free
// of the error kinds' headers.

#include <cstdint>
#include <string_view>

namespace Platform::Containers::Detail {

// Sys::IndexOutOfRangeException with the runtime's default text.
[[noreturn]] void ThrowIndexOutOfRange();
// Sys::ArgumentOutOfRangeException naming the parameter.
[[noreturn]] void ThrowArgumentOutOfRange(std::string_view paramName, std::string_view message = {});
// Sys::ArgumentException with the given text.
[[noreturn]] void ThrowArgument(std::string_view message, std::string_view paramName = {});
// Sys::InvalidOperationException with the given text.
[[noreturn]] void ThrowInvalidOperation(std::string_view message);
// Sys::InvalidOperationException "{index} vs {count}".
[[noreturn]] void ThrowIndexVsCount(int32_t index, int32_t count);

// The integer part of (capacity + 1) * factor computed in single precision, as the containers'
// growth rules are stated; fails instead of leaving the 32-bit range.
int32_t GrownCapacity(int32_t capacity, float factor);

} // namespace Platform::Containers::Detail
