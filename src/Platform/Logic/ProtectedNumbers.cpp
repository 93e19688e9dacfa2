// Registration tables and out-of-line members of the protected numbers.

#include <bit>
#include <cstdint>
#include <string>

#include "Platform/Logic/IProtected.h"
#include "Platform/Logic/PFloat.h"
#include "Platform/Logic/PInt.h"
#include "Platform/Logic/PLong.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

// The full names are part of the stored forms (they feed the type ids): fixed here, once.
SYS_DEFINE_TYPE(Platform::Logic::IProtected, "Platform.Logic.IProtected")
{
    // Carries no value type of its own; it exists as the common interface IsProtectedType tests
    // against.
    t.Module("Platform.Logic");
}

namespace Platform::Logic {

// The three descriptions share one generic name, whose `1 marks a single type argument; only the
// argument passed to Generic tells them apart.
template <>
void IProtectedOf<std::int32_t>::SysDescribe(Sys::TypeBuilder<IProtectedOf>& t)
{
    t.Generic<std::int32_t>("Platform.Logic.IProtected`1").Module("Platform.Logic");
}
template <>
void IProtectedOf<std::int64_t>::SysDescribe(Sys::TypeBuilder<IProtectedOf>& t)
{
    t.Generic<std::int64_t>("Platform.Logic.IProtected`1").Module("Platform.Logic");
}
template <>
void IProtectedOf<float>::SysDescribe(Sys::TypeBuilder<IProtectedOf>& t)
{
    t.Generic<float>("Platform.Logic.IProtected`1").Module("Platform.Logic");
}
template <>
const Sys::TypeInfo& IProtectedOf<std::int32_t>::SysStaticType()
{
    return Sys::TemplateRegistration<IProtectedOf>();
}
template <>
const Sys::TypeInfo& IProtectedOf<std::int64_t>::SysStaticType()
{
    return Sys::TemplateRegistration<IProtectedOf>();
}
template <>
const Sys::TypeInfo& IProtectedOf<float>::SysStaticType()
{
    return Sys::TemplateRegistration<IProtectedOf>();
}

} // namespace Platform::Logic

SYS_DEFINE_TYPE(Platform::Logic::PInt, "Platform.Logic.PInt")
{
    // The generic argument matches ProtectedTraits<PInt>::Raw. The plain IProtected entry is what
    // lets IsProtectedType recognise the class.
    t.Module("Platform.Logic").Implements<IProtectedOf<std::int32_t>>().Implements<IProtected>();
}

SYS_DEFINE_TYPE(Platform::Logic::PLong, "Platform.Logic.PLong")
{
    t.Module("Platform.Logic").Implements<IProtectedOf<std::int64_t>>().Implements<IProtected>();
}

SYS_DEFINE_TYPE(Platform::Logic::PFloat, "Platform.Logic.PFloat")
{
    t.Module("Platform.Logic").Implements<IProtectedOf<float>>().Implements<IProtected>();
}

namespace Platform::Logic {

namespace Detail {

void ThrowDivideByZero() { throw Sys::DivideByZeroException(); }
// Reached from the integer branch of Div only: for int, -2147483648 / -1 would be 2147483648, one
// above the maximum.
void ThrowDivisionOverflow() { throw Sys::OverflowException(); }

} // namespace Detail

// Compares addresses, so only the exact registered types match; everything else, the interfaces
// included, gives None. IsProtectedType asks the wider question through assignability.
EProtectedKind ProtectedKindOf(const Sys::TypeInfo& type) noexcept
{
    if (&type == &Sys::TypeOf<PInt>())
        return EProtectedKind::Int;
    if (&type == &Sys::TypeOf<PFloat>())
        return EProtectedKind::Float;
    if (&type == &Sys::TypeOf<PLong>())
        return EProtectedKind::Long;
    return EProtectedKind::None;
}

bool IsProtectedType(const Sys::TypeInfo& type) { return type.IsAssignableTo(Sys::TypeOf<IProtected>()); }

// ---- cross-type conversions ----

PInt::PInt(const PFloat& value) noexcept : PInt(Detail::TruncateToInteger<std::int32_t>(value.Value())) {}
// Keeps the low 32 bits: 4294967301 (2^32 + 5) becomes 5.
PInt::PInt(const PLong& value) noexcept : PInt(static_cast<std::int32_t>(value.Value())) {}
// Defined here because the header only forward-declares PInt. Value() yields the plain number and
// the delegated constructor masks it under a fresh mask, so masked bits are never carried across.
PLong::PLong(const PInt& value) noexcept : PLong(static_cast<std::int64_t>(value.Value())) {}
// The float widens to double exactly before truncation: -2.7 gives -2, and NaN gives 0.
PLong::PLong(const PFloat& value) noexcept : PLong(Detail::TruncateToInteger<std::int64_t>(value.Value())) {}
PFloat::PFloat(double value) noexcept : PFloat(Sys::ToSingle(value)) {}
// A float holds 24 significant bits, so larger integers may round: 16777217 becomes 16777216.
PFloat::PFloat(const PInt& value) noexcept : PFloat(static_cast<float>(value.Value())) {}
// Converts straight to float; going through double first could round twice and give a different
// result.
PFloat::PFloat(const PLong& value) noexcept : PFloat(static_cast<float>(value.Value())) {}

// ---- equality and text ----

bool PInt::Equals(const Sys::Box& other) const
{
    // TryGet gives null when the box holds no PInt, so the null test must precede the dereference.
    // Equals(*p) picks the typed overload, which keeps this from calling itself.
    const PInt* p = other.TryGet<PInt>();
    return p != nullptr && Equals(*p);
}
bool PLong::Equals(const Sys::Box& other) const
{
    const PLong* p = other.TryGet<PLong>();
    return p != nullptr && Equals(*p);
}
bool PFloat::Equals(const Sys::Box& other) const
{
    const PFloat* p = other.TryGet<PFloat>();
    return p != nullptr && Equals(*p);
}

std::string PInt::ToString() const
{
    return std::to_string(GetHashCode()) + "|" + std::to_string(_mask) + "|" + std::to_string(_masked);
}
// Each store draws a new mask, so equal values usually print different text; only the leading hash
// depends on the value alone. Compare with Equals, not with this.
std::string PLong::ToString() const
{
    return std::to_string(GetHashCode()) + "|" + std::to_string(_mask) + "|" + std::to_string(_masked);
}
std::string PFloat::ToString() const
{
    return std::to_string(GetHashCode()) + "|" + std::to_string(_mask) + "|" + std::to_string(_masked);
}

} // namespace Platform::Logic
