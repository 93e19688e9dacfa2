#pragma once
// Forward declarations of the protected number types and the traits that generic code (the
// binary and JSON serializers, the mixed-operand operators) reads them through. Include this one
// in headers that only pass protected numbers around.

#include <cstdint>

namespace Platform::Logic {

class PInt;
class PLong;
class PFloat;

// The plain number a protected type holds.
template <class P>
struct ProtectedTraits;
template <>
struct ProtectedTraits<PInt> {
    using Raw = std::int32_t;
};
template <>
struct ProtectedTraits<PLong> {
    using Raw = std::int64_t;
};
template <>
struct ProtectedTraits<PFloat> {
    using Raw = float;
};

// PInt, PLong or PFloat.
template <class T>
concept ProtectedNumber = requires { typename ProtectedTraits<T>::Raw; };

template <ProtectedNumber P>
using ProtectedRaw = typename ProtectedTraits<P>::Raw;

} // namespace Platform::Logic
